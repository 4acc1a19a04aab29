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

// Body bytes after the header byte of the eight speech modes (4.75 to 12.2
// kbit/s: the rate / 50 / 8, rounded); -1 for any other mode.
int amrFrameBodyBytes(int mode);

// Encodes the samples of the wave file's data chunk (exactly its bytes, as
// far as the file holds them) into mode-7 frames, dropping a last partial
// frame. The wave must be linear PCM, mono, 16-bit, 8000 Hz, and found by
// walking its chunks. Answers the number of frames written; 0, and no AMR
// file, when a file cannot be read or written, the layout is another, or not
// one whole frame was there.
int wavFileToAmr(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath, int channels = 1,
                 int bitsPerSample = 16);

// Decodes the frames into a wave file (the 48-byte header below, then 160
// samples a frame) and answers the frame count. Every frame is read with the
// first frame's header byte and length, as our own files hold them: bytes
// between frames that are not that header byte are skipped, so a damaged
// message still plays what it can; a last frame cut short is not decoded. A
// file of only the magic decodes to one frame (the decoder's answer to an
// empty frame). 0, and no wave file, when the AMR file cannot be opened or
// read, lacks the magic, or starts with a frame that is not speech (modes 8
// to 15).
int amrFileToWav(const std::filesystem::path& amrPath, const std::filesystem::path& wavPath);

// The decoder's wave header for `frames` frames at the file's position:
// RIFF size frames x 320 + 40, a 20-byte format chunk (PCM, mono, 8000 Hz,
// 16-bit), data size frames x 320.
bool writeWaveHeader(std::FILE* file, int frames);

bool fileHasAmrMagic(const std::filesystem::path& path);
// An MP3 file with an ID3 tag.
bool fileHasId3Tag(const std::filesystem::path& path);

}  // namespace media
