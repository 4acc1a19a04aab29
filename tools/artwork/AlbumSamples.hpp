#pragma once
// What a new home's photo album starts with in a desktop run, in
// SampleAlbum/: four small paintings (hills in mist, a lotus pond, a boat on a
// snowy night, a still life), as the camera would have saved them, and a short
// movie made as the camera's movie is (its test pattern and tone, MP4), so a
// video can be picked from the album too.

#include <filesystem>

// False when the movie cannot be made.
bool drawAlbumSamples(const std::filesystem::path& dir);
