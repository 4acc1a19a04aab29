#pragma once
// Voice messages travel as AMR-NB files ("#!AMR\n" then frames, each a header
// byte and the body its mode gives, as RFC 4867 stores them; ours are all
// 12.2 kbit/s frames of 32 bytes, 160 samples each) and are recorded and
// played as 8 kHz, 16-bit, mono wave files. These functions convert between
// the two; the frame coding is opencore-amr's. Each writes a temporary file
// beside the target and renames it only when the conversion succeeded, so a
// failed or interrupted conversion never leaves a partial file to be sent or
// played. They block on file I/O: run them off the main thread where it
// matters.

#include <cstdio>
#include <filesystem>

namespace media {

inline constexpr int kAmrFrameSamples = 160;
inline constexpr int kAmrFrameBytes = 32;  // one 12.2 kbit/s frame, header byte first
inline constexpr int kAmrMagicBytes = 6;

// Body bytes after the header byte by frame type (RFC 4867 for AMR-NB): the
// eight speech modes, the comfort-noise frame (8) and no data (15); -1 for
// the types no AMR-NB file may hold (9 to 14).
int amrFrameBodyBytes(int frameType);

// Encodes the samples of the wave file's data chunk (exactly its bytes, as
// far as the file holds them) into mode-7 frames, dropping a last partial
// frame. The wave must be linear PCM, mono, 16-bit, 8000 Hz, and found by
// walking its chunks. Answers the number of frames written; 0, and no AMR
// file, when a file cannot be read or written, the layout is another, or not
// one whole frame was there.
int wavFileToAmr(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath, int channels = 1,
                 int bitsPerSample = 16);

// Decodes every frame, each read by its own header, into a wave file (the
// 48-byte header below, then 160 samples a frame). Answers the frame count;
// 0, and no wave file, when the AMR file cannot be opened, lacks the magic,
// holds no whole frame, or holds a header no AMR-NB frame has (padding bits
// set, types 9 to 14): such a file is refused, never read past that byte. A
// last frame cut short is not decoded.
int amrFileToWav(const std::filesystem::path& amrPath, const std::filesystem::path& wavPath);

// The decoder's wave header for `frames` frames at the file's position:
// RIFF size frames x 320 + 40, a 20-byte format chunk (PCM, mono, 8000 Hz,
// 16-bit), data size frames x 320.
bool writeWaveHeader(std::FILE* file, int frames);

bool fileHasAmrMagic(const std::filesystem::path& path);
// An MP3 file with an ID3 tag.
bool fileHasId3Tag(const std::filesystem::path& path);

}  // namespace media
