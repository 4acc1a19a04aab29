#pragma once
// Entry functions of the fuzz targets. Each takes any bytes and must return 0
// without crashing, hanging, leaking or reading out of bounds, whatever they
// hold. A libFuzzer program (LibFuzzerMain.cpp, built with -DKOVI_FUZZ=ON)
// drives one of them; the test suite replays every file of tools/<target>/corpus
// and tools/<target>/crashes through them with the ordinary compiler.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// tools/fuzz_image: the PNG and JPEG decoders, and the way back out.
int image(const std::uint8_t* data, std::size_t size);
// tools/fuzz_reply: the server's reply decoder and the mapping into records.
int reply(const std::uint8_t* data, std::size_t size);
// tools/fuzz_im_frames: the messaging link's frame parser and the records read
// from frames.
int imFrames(const std::uint8_t* data, std::size_t size);
// tools/fuzz_html: the web view's page renderer: any bytes as a page and as
// its style sheet, laid out, drawn and hit-tested.
int html(const std::uint8_t* data, std::size_t size);
// tools/fuzz_sandbox: the sandbox's request handling: any act, op, query, form
// and file parts through its door, on a fresh sample state each time.
int sandbox(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
