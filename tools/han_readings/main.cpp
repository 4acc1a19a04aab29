// Writes the C++ source of the Han reading table (platform/base/HanReadingTable.hpp)
// from this system's ICU: every character of the Han script read alone, as
// base::text::readingsByCharacter reads one.
//   han_readings OUTPUT.cpp
#include <unicode/translit.h>
#include <unicode/uclean.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/HanReadingTable.hpp"

namespace {

// The parts of the generated source while they are gathered. A range's offset is the place in
// readings of its first character, and a reading is an index into syllables, so character c of a
// range reads as syllables[readings[offset + (c - first)]].
struct Table {
    // Number 0 is the empty reading, as in the map makeTable starts with; the two must agree.
    std::vector<std::string> syllables{""};
    std::vector<base::text::han_table::Range> ranges;
    std::vector<std::uint16_t> readings;
};

bool makeTable(Table& table) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> engine(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(base::text::han_table::kToLatinRules), UTRANS_FORWARD, status));
    // ICU calls do nothing once status holds a failure, so the one check below covers both the
    // engine and the set.
    icu::UnicodeSet han(u"[:Han:]", status);
    if (U_FAILURE(status) || !engine) {
        std::fprintf(stderr, "han_readings: ICU cannot read Han characters: %s\n", u_errorName(status));
        return false;
    }
    std::map<std::string, std::uint16_t> numbers{{"", 0}};
    for (int32_t r = 0; r < han.getRangeCount(); ++r) {
        const UChar32 first = han.getRangeStart(r);
        const UChar32 last = han.getRangeEnd(r);
        // Taken before the range's own readings are added: after a first range of three
        // characters, the second gets offset 3.
        table.ranges.push_back({static_cast<char32_t>(first), static_cast<char32_t>(last),
                                static_cast<std::uint32_t>(table.readings.size())});
        // ICU's range end is inclusive, so a range of one character still runs once.
        for (UChar32 c = first; c <= last; ++c) {
            icu::UnicodeString text(c);
            engine->transliterate(text);
            std::string latin;
            text.toUTF8String(latin);
            const std::string reading = base::text::han_table::readingLetters(latin);
            // The number offered is the index push_back will fill: the first new reading gets 1,
            // and a later character with the same reading finds 1 again and adds no syllable.
            auto [at, added] = numbers.try_emplace(reading, static_cast<std::uint16_t>(table.syllables.size()));
            if (added) table.syllables.push_back(reading);
            table.readings.push_back(at->second);
        }
    }
    // Numbers are cut to 16 bits above, so a table where one could have wrapped is refused here.
    if (table.syllables.size() > 0xffff) {
        std::fprintf(stderr, "han_readings: more readings than a table entry can number\n");
        return false;
    }
    return true;
}

// Syllables go between the quotes unescaped, so they must hold no quote, backslash or line break.
void write(std::ostream& out, const Table& table) {
    out << "// Written by tools/han_readings from this system's ICU when Kovi is built.\n"
           "#include \"platform/base/HanReadingTable.hpp\"\n\n"
           "namespace base::text::han_table {\nnamespace {\n\n"
           "constexpr std::string_view kSyllables[] = {";
    for (std::size_t i = 0; i < table.syllables.size(); ++i)
        out << (i % 12 == 0 ? "\n    " : " ") << '"' << table.syllables[i] << "\",";
    out << "\n};\n\nconstexpr Range kRanges[] = {\n";
    // std::hex stays set on the stream: without std::dec the offsets and all the readings after
    // them would come out in hex with no 0x.
    for (const auto& range : table.ranges)
        out << "    {0x" << std::hex << static_cast<std::uint32_t>(range.first) << ", 0x"
            << static_cast<std::uint32_t>(range.last) << std::dec << ", " << range.offset
            << "},\n";
    out << "};\n\nconstexpr std::uint16_t kReadings[] = {";
    for (std::size_t i = 0; i < table.readings.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << table.readings[i] << ',';
    out << "\n};\n\n}  // namespace\n\n"
           "const std::span<const std::string_view> syllables(kSyllables);\n"
           "const std::span<const Range> ranges(kRanges);\n"
           "const std::span<const std::uint16_t> readings(kReadings);\n\n"
           "}  // namespace base::text::han_table\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: han_readings OUTPUT.cpp\n");
        return 2;
    }
    Table table;
    const bool made = makeTable(table);
    // ICU wants its objects gone before this call; makeTable's died when it returned, and the
    // table holds none.
    u_cleanup();
    if (!made) return 1;
    // Written beside and renamed, so a failed run never leaves half a table for the build to take.
    const std::filesystem::path output = argv[1];
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        write(out, table);
        // Brings out write errors still hidden in the buffer, so the check below sees them as well
        // as a failed open.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "han_readings: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::fprintf(stderr, "han_readings: cannot write %s: %s\n", output.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
