#pragma once
// The test fixtures of the operations the sandbox serves, written from the
// same seed and handlers the sandbox answers with: one scripted conversation
// on a fresh, repeatable state (fixed keys, codes and clock). The fixtures
// under tests/fixtures/app/sandbox/ are its output; a test fails when they and
// the seed drift apart. An operation added here gets its fixture:
//
//   {"paintings_list.json", "GET", "paintings", "paintings_list", {{"gc_id", "0"}, {"curpage", "1"}}},

#include <filesystem>
#include <string>

#include "tools/sandbox/Registry.hpp"

namespace sandbox {

// Writes one file per scripted request into `directory`; false with `error` set when it cannot.
bool writeFixtures(const Registry& registry, const std::filesystem::path& seedDir,
                   const std::filesystem::path& directory, std::string& error);

}  // namespace sandbox
