#pragma once
// Voice files between their two forms: the 8 kHz, 16-bit, mono wave the
// recorder writes and the player reads, and the AMR file (mode-7 frames after
// "#!AMR\n") that travels between devices; other clients rely on that form.
// The coding is opencore-amr's, through the platform's voice codec. Paths
// are UTF-8; a file that is written appears whole or not at all.

#include <cstdio>
#include <string>

// The frames written or decoded; 0 on failure (see media::wavFileToAmr and
// media::amrFileToWav).
int wav_file_to_amr(const char* wavPath, const char* amrPath, int channels, int bitsPerSample);
int amr_file_to_wav(const char* amrPath, const char* wavPath);
// The decoder's 48-byte wave header for `frames` frames of 160 samples.
void write_wave_header(std::FILE* file, int frames);
bool file_has_amr_magic(const char* path);
bool file_has_id3_tag(const char* path);

class IMVoiceConverter {
public:
    // 0 when at least one frame was converted, else 1.
    static int wavToAmr(const std::string& wavPath, const std::string& amrSavePath);
    static int amrToWav(const std::string& amrPath, const std::string& wavSavePath);
    static bool isAMRFile(const std::string& path);
    static bool isMP3File(const std::string& path);
};
