// The authored data at load: values the game cannot play with are refused naming the file, the
// field and the rule, and the rival-names text is read in the encoding its byte-order mark names.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/asset_error.h"
#include "gameplay/data.h"
#include "tests/support/engine_fixture.h"

using namespace quorl;
using nlohmann::json;

namespace {

// Checks that the level, grade and name loaders refuse bad input with an engine::AssetError whose
// text starts with the file name passed in. The JSON tests take a shipped document through the
// fixture, prove that it loads unchanged, then hand it to expectRefused with a table of
// single-field changes and a lambda that calls the loader. The name tests need no engine: they
// pass raw bytes straight to readNames, with utf16 building the two-byte encodings.
class DataTest : public quorl_test::EngineTest {
protected:
    DataTest() : EngineTest(QUORL_SOURCE_ASSETS) {}
    engine::Resources& res() { return eng().resources(); }
};

struct Change {
    const char* pointer;
    json value;
    std::vector<std::string> mentions;  // the message names the field and the rule
};

template <class Load>
void expectRefused(const json& shipped, const std::vector<Change>& changes, Load load) {
    // Changes do not add up: each starts from a fresh copy of the shipped document, so a refusal
    // can come only from the one value replaced.
    for (const auto& c : changes) {
        // The parentheses make the right side a std::string first; without them this would add two
        // char pointers, which does not compile.
        SCOPED_TRACE(c.pointer + (" = " + c.value.dump()));
        json j = shipped;
        // Writing through a JSON pointer creates a missing object member instead of failing, so a
        // pointer must spell an existing field exactly for its bound to be tested.
        j[json::json_pointer(c.pointer)] = c.value;
        try {
            load(j);
            // Reached only if the loader returned normally. The failure is not fatal, so the
            // remaining changes are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Data.json: ", 0), 0u) << message;
            for (const auto& m : c.mentions)
                EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
        }
    }
}

TEST_F(DataTest, StageValuesOutsideTheirBoundsAreRefusedNamingFieldAndRule) {
    const json& shipped = res().json("Prefabs/Data/LevelData");
    EXPECT_NO_THROW(loadLevelDataInfo(res(), shipped, "Data.json"));
    // Neighbouring rows reach different rules. CameraY 1e30 still fits a float and breaks the 0.05
    // to 10 bound, while 1e300 does not fit and is out of range. Tuple {3, 1} has both ends within
    // 0 to 100 but in the wrong order.
    expectRefused(shipped,
                  {
                      {"/levelDatas/0/MaxCount", 2000000000, {"levelDatas[0].MaxCount", "from 0 to 500"}},
                      {"/levelDatas/1/MaxCount", -1, {"levelDatas[1].MaxCount", "from 0 to 500"}},
                      {"/levelDatas/0/MaxLevel", -5, {"levelDatas[0].MaxLevel", "a grade from 1 to 101"}},
                      {"/levelDatas/2/QueueCount", 100000, {"levelDatas[2].QueueCount", "from 1 to 32"}},
                      {"/levelDatas/2/QueueCount", 0, {"QueueCount", "from 1 to 32"}},
                      {"/levelDatas/0/CameraY", 1e30, {"levelDatas[0].CameraY", "from 0.05 to 10"}},
                      {"/levelDatas/0/CameraY", 1e300, {"CameraY", "out of range"}},
                      {"/levelDatas/0/CameraY", 0, {"CameraY", "from 0.05 to 10"}},
                      {"/levelDatas/0/UpdateTime", 1e9, {"UpdateTime", "to 60 seconds"}},
                      {"/levelDatas/0/Tuple", {-1, 3}, {"levelDatas[0].Tuple", "from 0 to 100"}},
                      {"/levelDatas/0/Tuple", {1, 2147483647}, {"Tuple", "from 0 to 100"}},
                      {"/levelDatas/0/Tuple", {1.5, 3}, {"Tuple", "integers"}},
                      {"/levelDatas/0/Tuple", {1e10, 3}, {"Tuple", "integers"}},
                      {"/levelDatas/0/Tuple", {3, 1}, {"Tuple", "not be above"}},
                      {"/levelDatas/0/MaxCount", 18446744073709551615u, {"MaxCount", "out of range"}},
                  },
                  [&](const json& j) { loadLevelDataInfo(res(), j, "Data.json"); });
}

TEST_F(DataTest, GradeValuesOutsideTheirBoundsAreRefusedNamingFieldAndRule) {
    const json& shipped = res().json("Prefabs/Data/ObjData");
    EXPECT_NO_THROW(loadObjDateInfo(res(), shipped, "Data.json"));
    // 2147483647 is the largest 32-bit int, so that row shows the limit of 1000000000 being
    // applied to a value an int can still hold.
    expectRefused(shipped,
                  {
                      {"/objDatas/0/EX", -3, {"objDatas[0].EX", "from 0 to 1000000"}},
                      {"/objDatas/4/EX", 2000000000, {"objDatas[4].EX", "from 0 to 1000000"}},
                      {"/objDatas/0/exUpperLimit", -8, {"objDatas[0].exUpperLimit", "from 1 to 1000000000"}},
                      {"/objDatas/9/exUpperLimit", 2147483647, {"objDatas[9].exUpperLimit", "1000000000"}},
                  },
                  [&](const json& j) { loadObjDateInfo(res(), j, "Data.json"); });
}

std::string utf16(const std::u16string& text, bool bigEndian) {
    // Starts with the byte-order mark, U+FEFF, in the chosen order. Characters beyond 16 bits are
    // already surrogate pairs in the u16string, so the loop treats each half as an ordinary unit.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        // Ł is U+0141, giving 01 41 big-endian and 41 01 little-endian. Appending single chars
        // keeps the zero byte that every ASCII letter has.
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST(NamesText, AByteOrderMarkNamesTheEncoding) {
    const std::vector<std::string> names{"Zoë", "Łukasz", "李雷", "🐙 Octo"};
    // Mixes both line endings and ends with a newline: four names must come back, with no carriage
    // return left on Zoë and no empty fifth name.
    const std::u16string text = u"Zoë\r\nŁukasz\n李雷\n🐙 Octo\n";
    EXPECT_EQ(readNames(utf16(text, false), "PLACES.txt"), names) << "UTF-16, little-endian";
    EXPECT_EQ(readNames(utf16(text, true), "PLACES.txt"), names) << "UTF-16, big-endian";
    // A hex escape takes every hex digit after it, so the mark can run straight into the text only
    // because Z is not one.
    EXPECT_EQ(readNames("\xEF\xBB\xBFZoë\r\nŁukasz\n李雷\n🐙 Octo\n", "PLACES.txt"), names)
        << "UTF-8 with a mark";
    EXPECT_EQ(readNames("Zoë\nŁukasz\n李雷\n🐙 Octo", "PLACES.txt"), names) << "UTF-8";
}

TEST(NamesText, EmptyBinaryOrMisencodedTextIsRefused) {
    // The length 7 keeps the zero byte inside the Ava string, which would otherwise end at Ava. C3
    // opens a two-byte sequence that the newline breaks. The little-endian Ava plus x is 2 + 6 + 1
    // = 9 bytes, and D800 needs a low surrogate after it but gets A.
    const std::pair<std::string, const char*> cases[] = {
        {"", "holds no names"},
        {"\n\r\n\n", "holds no names"},
        {"\xEF\xBB\xBF", "holds no names"},
        {utf16(u"", false), "holds no names"},
        {std::string("Ava\0Bo\n", 7), "not a text file"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a text file"},
        {"Ava\nB\xC3\n", "not valid UTF-8"},
        {"\xC0\xAF", "not valid UTF-8"},      // an overlong '/'
        {"\xED\xA0\x80", "not valid UTF-8"},  // a surrogate
        {utf16(u"Ava", false) + "x", "odd number of bytes"},
        {utf16(std::u16string(1, char16_t(0xD800)) + u"A", true), "unpaired surrogate"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            readNames(bytes, "Names/PLACES.txt");
            // PrintToString escapes unprintable bytes, so a binary case stays readable in the
            // failure message.
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(bytes);
        } catch (const engine::AssetError& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("Names/PLACES.txt: ", 0), 0u) << m;
            EXPECT_NE(m.find(reason), std::string::npos) << m;
        }
    }
}

}  // namespace
