// The text rules on any bytes: the UTF-8 table, the settings file's decoding and encoding,
// and case-insensitive comparison.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "fuzz_check.h"
#include "platform/text_case.h"
#include "settings/settings_codec.h"

namespace sortwick::fuzz {
namespace {

// Walks the text unit by unit. The length check keeps the loop and the later substr sound: a unit
// of length 0 would never move `at` on, and a unit longer than the rest would run past the end.
void checkUtf8Table(std::string_view bytes) {
    bool allWellFormed = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const common::Utf8Unit unit = common::utf8UnitAt(bytes, at);
        require(unit.length >= 1 && unit.length <= 4 && unit.length <= bytes.size() - at,
                "a unit lies inside the text");
        if (unit.wellFormed) {
            require(unit.codePoint <= 0x10FFFF &&
                        !(unit.codePoint >= 0xD800 && unit.codePoint <= 0xDFFF),
                    "a well-formed unit is a scalar value");
            std::string encoded;
            common::appendUtf8(unit.codePoint, encoded);
            // Encoding the code point again exposes overlong forms: C0 AF read as U+002F would
            // come back as the single byte 2F and differ.
            require(encoded == bytes.substr(at, unit.length),
                    "a well-formed unit is the one encoding of its code point");
        } else {
            allWellFormed = false;
            // Only the offending byte is passed over, so the next one can still start a unit: E2
            // 82 41 is two stray bytes and then "A".
            require(unit.length == 1, "a stray byte is taken alone");
        }
        at += unit.length;
    }
    require(common::isWellFormedUtf8(bytes) == allWellFormed, "the whole agrees with its units");
}

void checkSettingsCodec(std::string_view bytes) {
    std::string fileText;
    const settings::FileEncoding encoding = settings::fileText(bytes, fileText);
    const std::string text = settings::decodeValue(fileText, encoding);
    require(common::isWellFormedUtf8(text), "decoded text is well-formed UTF-8");
    if (encoding == settings::FileEncoding::Utf8) {
        require(text == fileText, "UTF-8 is read as it is");
    }

    // The reader splits fields on the file's text and decodes each piece on its own.
    const std::string_view whole = fileText;
    std::string pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = whole.find(',', start);
        // After the last comma `comma` is npos, and substr cuts the huge count down to the rest of
        // the text. "a,b" gives "a", then ",", then "b".
        pieces += settings::decodeValue(whole.substr(start, comma - start), encoding);
        if (comma == std::string_view::npos) {
            break;
        }
        pieces += ',';
        start = comma + 1;
    }
    require(pieces == text, "decoding piece by piece gives the whole");

    std::string written;
    require(settings::encodeValue(text, written).ok(), "decoded text can be written");
    std::string writtenText;
    // A save must be recognised as UTF-8 by the next load, or the same bytes would be decoded by
    // the wrong rule.
    require(settings::fileText(written, writtenText) == settings::FileEncoding::Utf8,
            "written text reads as UTF-8");
    require(settings::decodeValue(written, settings::FileEncoding::Utf8) == text,
            "written text reads back the same");
}

void checkCaseRules(std::string_view bytes) {
    // One input supplies both texts: 5 bytes split into 2 and 3. The cut may fall inside a
    // multi-byte character, so malformed text is compared too.
    const std::string_view a = bytes.substr(0, bytes.size() / 2);
    const std::string_view b = bytes.substr(bytes.size() / 2);
    require(platform::equalsIgnoreCase(a, b) == (platform::upperCase(a) == platform::upperCase(b)),
            "comparing ignores case exactly as upper-casing both does");
    require(platform::equalsIgnoreCase(a, a), "a text equals itself");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sortwick::fuzz::checkUtf8Table(bytes);
    sortwick::fuzz::checkSettingsCodec(bytes);
    sortwick::fuzz::checkCaseRules(bytes);
    return 0;
}
