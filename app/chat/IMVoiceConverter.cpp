/*
 * Puts thin guards over the platform's voice codec: the free functions turn a null path away
 * before the codec sees it, and the class's converters pass their string paths down to them and
 * turn the frame count that comes back into a status.
 */
#include "app/chat/IMVoiceConverter.hpp"

#include "platform/media/VoiceCodec.hpp"

int wav_file_to_amr(const char* wavPath, const char* amrPath, int channels, int bitsPerSample) {
    if (!wavPath || !amrPath) return 0;
    return media::wavFileToAmr(wavPath, amrPath, channels, bitsPerSample);
}

int amr_file_to_wav(const char* amrPath, const char* wavPath) {
    if (!amrPath || !wavPath) return 0;
    return media::amrFileToWav(amrPath, wavPath);
}

void write_wave_header(std::FILE* file, int frames) {
    if (file) (void)media::writeWaveHeader(file, frames);
}

bool file_has_amr_magic(const char* path) { return path && media::fileHasAmrMagic(path); }

bool file_has_id3_tag(const char* path) { return path && media::fileHasId3Tag(path); }

int IMVoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
    // One channel of 16-bit samples. Zero means success, the reverse of the count below it: 12
    // frames give 0, no frames give 1.
    return wav_file_to_amr(wavPath.c_str(), amrSavePath.c_str(), 1, 16) > 0 ? 0 : 1;
}

int IMVoiceConverter::amrToWav(const std::string& amrPath, const std::string& wavSavePath) {
    return amr_file_to_wav(amrPath.c_str(), wavSavePath.c_str()) > 0 ? 0 : 1;
}

bool IMVoiceConverter::isAMRFile(const std::string& path) { return file_has_amr_magic(path.c_str()); }

bool IMVoiceConverter::isMP3File(const std::string& path) { return file_has_id3_tag(path.c_str()); }
