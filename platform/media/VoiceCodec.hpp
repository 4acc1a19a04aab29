#pragma once
// Voice messages travel as AMR-NB files ("#!AMR\n" then 12.2 kbit/s frames of
// 32 bytes, 160 samples each) and are recorded and played as 8 kHz, 16-bit,
// mono wave files. These functions convert between the two; the frame coding
// is opencore-amr's. They block on file I/O: run them on a work queue.

#include <cstdio>
#include <filesystem>

namespace media {

inline constexpr int kAmrFrameSamples = 160;
inline constexpr int kAmrFrameBytes = 32;  // one 12.2 kbit/s frame, header byte first
inline constexpr int kAmrMagicBytes = 6;

// Encodes the samples of the wave file's data chunk, dropping a last partial
// frame. Answers the number of frames written; 0 when a file cannot be opened
// or the layout is other than mono 16-bit (then nothing is written). A wave
// without a full frame leaves an AMR file holding only the magic.
int wavFileToAmr(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath, int channels = 1,
                 int bitsPerSample = 16);

// Decodes every frame into a wave file (the 48-byte header below, then 160
// samples a frame). Answers the frame count; 0, and no wave file, when the
// AMR file cannot be opened, lacks the magic or starts with a frame that is
// not speech (modes 8 to 15). Frames are found again by the first frame's
// header byte; a last frame cut short is not decoded.
int amrFileToWav(const std::filesystem::path& amrPath, const std::filesystem::path& wavPath);

// The decoder's wave header for `frames` frames at the file's position:
// RIFF size frames x 320 + 40, a 20-byte format chunk (PCM, mono, 8000 Hz,
// 16-bit), data size frames x 320.
bool writeWaveHeader(std::FILE* file, int frames);

bool fileHasAmrMagic(const std::filesystem::path& path);
// An MP3 file with an ID3 tag.
bool fileHasId3Tag(const std::filesystem::path& path);

}  // namespace media
