#pragma once
// The pictures a new home's photo album starts with in a desktop run: four
// small paintings (hills in mist, a lotus pond, a boat on a snowy night, a
// still life), as the camera would have saved them, in SampleAlbum/.

#include <filesystem>

void drawAlbumSamples(const std::filesystem::path& dir);
