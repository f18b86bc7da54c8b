// Templates and data files from a temporary assets folder: what a good one builds, and that every
// broken one fails with a message naming the file and the field, leaving nothing behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "engine/resources/picture.h"
#include "engine/resources/resources.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"
#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::AssetError;
using engine::Node;

// Each test writes small files into the temporary assets folder with writeAsset(), asks res() or a
// built node to load them, and checks either the result or the message that errorOf() returns. The
// load is passed as a lambda so that it runs inside errorOf()'s try block. Where a failed build
// must leave nothing behind, the test counts the scene's live objects after a frame, provokes the
// error, runs another frame and expects the same count. The pixelCover() test at the end needs no
// engine and does not use this fixture.
class ResourcesTest : public EngineTest {
protected:
    engine::Resources& res() { return eng().resources(); }

    /// The message of the AssetError `fn` throws (a failure if it throws nothing).
    template <class Fn>
    std::string errorOf(Fn fn) {
        try {
            fn();
        } catch (const AssetError& e) {
            // Returning a std::string copies the text before the exception that owns it is
            // destroyed. Other exception types are not caught here, so they end the test instead
            // of passing for an asset error.
            return e.what();
        }
        // ADD_FAILURE does not stop the test: the caller goes on with an empty message, so its
        // searches for expected words fail as well.
        ADD_FAILURE() << "no AssetError";
        return {};
    }
};

// A shipped picture's bytes, and the same with the size its header declares replaced.
std::string shippedPng(const std::string& path) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string,
    // not an error, so a wrong path shows up later, in the code that cuts or patches the bytes.
    std::ifstream in(std::string(QUORL_SOURCE_ASSETS) + "/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// The PNG must hold at least 24 bytes. It is taken by value, so the caller's copy stays as it was
// and can be patched again with another size.
std::string withDeclaredSize(std::string png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte
        // type, so the width is at bytes 16 to 19 and the height at 20 to 23, high byte first. The
        // shift runs 24, 16, 8, 0: 4097 is stored as 00 00 10 01. Nothing else changes, so the
        // pixel data still belongs to the old size.
        png[size_t(16 + i)] = char(w >> (24 - 8 * i));
        png[size_t(20 + i)] = char(h >> (24 - 8 * i));
    }
    return png;
}

TEST_F(ResourcesTest, ATemplateBuildsItsTreeAndWakesComponentsOnceItIsWhole) {
    // The toggle names its group by a path to a sibling that comes after it: that only resolves if
    // awake() waits for the whole tree.
    writeAsset("UI/Tabs.json", R"({
        "name": "Tabs",
        "rect": {"size": [600, 100], "pos": [0, 50]},
        "children": [
            {"name": "First", "rect": {"size": [100, 100]},
             "components": [{"type": "Image", "color": "#FF000080"},
                            {"type": "Toggle", "group": "Group", "isOn": true}]},
            {"name": "Hidden", "active": false, "scale": 2},
            {"name": "Group", "components": [{"type": "ToggleGroup"}]}
        ]
    })");
    Node& tabs = res().instantiate("UI/Tabs", nullptr);
    EXPECT_EQ(tabs.name(), "Tabs");
    EXPECT_EQ(tabs.rectSize().x, 600);
    Node* first = tabs.findPath("First");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->get<engine::Toggle>(), nullptr);
    EXPECT_EQ(first->get<engine::Toggle>()->group(), tabs.findPath("Group")->get<engine::ToggleGroup>());
    EXPECT_TRUE(first->get<engine::Toggle>()->isOn());
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, hence 128 / 255.
    EXPECT_FLOAT_EQ(first->get<engine::Image>()->color().a, 128 / 255.0f);
    // "#1" picks a child by its index, counted from 0, so this is "Hidden", the same node that the
    // next line finds by name. Being inactive does not keep a node from being found.
    EXPECT_FALSE(tabs.findPath("#1")->activeSelf());
    EXPECT_FLOAT_EQ(tabs.findPath("Hidden")->localScale(), 2);
}

TEST_F(ResourcesTest, ABrokenTemplateNamesTheFileAndTheFieldAndLeavesNothing) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        // Each of these strings must occur somewhere in the message; their order and the words
        // around them are left free.
        std::vector<std::string> mentions;
    };
    // Indices in the field paths count from 0: 'children[1].components[0].size' is the first
    // component of the second child, "C". HugeNumber fails in the JSON parser, because -24E395 is
    // beyond even a double (about 1.8e308), so its message speaks of malformed JSON and names no
    // field.
    const Case cases[] = {
        {"Missing", nullptr, {"Missing.json", "missing"}},
        {"Malformed", R"({"name": "A", "children": [)", {"Malformed.json", "malformed JSON"}},
        {"NotAnObject", R"([1, 2])", {"NotAnObject.json", "expected an object"}},
        {"HugeNumber",
         R"({"name": "A", "scale": -24E395})",
         {"HugeNumber.json", "malformed JSON", "overflow"}},
        {"WrongType", R"({"name": "A", "scale": "big"})", {"WrongType.json", "'scale'", "expected a number"}},
        {"WrongNested",
         R"({"name": "A", "children": [{"name": "B"}, {"name": "C", "components": [{"type": "Text", "size": "x"}]}]})",
         {"WrongNested.json", "'children[1].components[0].size'", "expected an integer"}},
        {"MissingName",
         R"({"name": "A", "children": [{"name": "B"}, {"scale": 1}]})",
         {"MissingName.json", "'children[1].name'", "missing"}},
        {"UnknownType",
         R"({"name": "A", "components": [{"type": "Image"}, {"type": "Spinner"}]})",
         {"UnknownType.json", "'components[1].type'", "Spinner"}},
        {"BadEnum",
         R"({"name": "A", "components": [{"type": "Collider", "shape": "star"}]})",
         {"BadEnum.json", "'components[0].shape'", "circle"}},
        {"BadColour",
         R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Image", "color": "red"}]}]})",
         {"BadColour.json", "'children[0].components[0].color'", "#RRGGBB"}},
        {"BadToggleGroup",  // found only when the finished tree wakes up
         R"({"name": "A", "children": [{"name": "T", "components": [{"type": "Toggle", "group": "Nope"}]}]})",
         {"BadToggleGroup.json", "group 'Nope'"}},
    };
    // A frame runs before the first count and before each later one, so the counts are taken at
    // the same point and can be compared.
    frames(1);
    const size_t before = scene().liveObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Broken/") + c.name;
        // The file gets the extension but the path passed to instantiate() does not: the loader
        // adds ".json" itself. "Missing" has no text, so nothing is written for it.
        if (c.text) writeAsset(path + ".json", c.text);
        const std::string message = errorOf([&] { res().instantiate(path, nullptr); });
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
        // The templates that give their root a name call it "A", so a tree left behind would be
        // found by that name. The object count below also catches leftovers that the name would
        // miss, such as a child built before the fault was met.
        EXPECT_EQ(scene().findAnywhere("A"), nullptr) << "a half-built tree was left in the scene";
        frames(1);
        EXPECT_EQ(scene().liveObjects(), before);
    }
}

TEST_F(ResourcesTest, DeepNestingIsRefusedNamingTheFileAndLeavesNothing) {
    // Wraps a leaf in the given number of nodes: nested(1) is {"name": "A", "children": [{"name":
    // "Leaf"}]}. That makes levels + 1 nodes, but 2 * levels + 1 levels of JSON, since each
    // wrapping node adds an object and an array.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name": "A", "children": [)";
            close += "]}";
        }
        return open + R"({"name": "Leaf"})" + close;
    };
    frames(1);
    const size_t before = scene().liveObjects();
    struct Case {
        const char* name;
        int levels;
        const char* reason;
    };
    // Twenty thousand levels once overflowed the stack while their field paths took gigabytes.
    for (const Case& c : {Case{"Deep", 20000, "nested deeper than 128 levels"},
                          Case{"Tall", 60, "nodes nested deeper than 48 levels"}}) {
        // The two cases meet different limits. "Deep" has 40001 levels of JSON and is stopped by
        // the limit of 128. "Tall" has 121, which passes that limit, but its 61 nodes exceed the
        // 48 allowed. Its depth must stay below 64 levels, or the JSON limit would answer first
        // and the node limit would go untested.
        SCOPED_TRACE(c.name);
        writeAsset(std::string("Broken/") + c.name + ".json", nested(c.levels));
        const std::string message =
            errorOf([&] { res().instantiate(std::string("Broken/") + c.name, nullptr); });
        EXPECT_NE(message.find(std::string(c.name) + ".json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Each level adds "children[0]." to a field path, 12 characters, so a full path for "Deep"
        // would run to 240000. The bound shows that the message does not carry it, while the 720
        // or so of "Tall" would still fit.
        EXPECT_LT(message.size(), 2000u);
        frames(1);
        EXPECT_EQ(scene().liveObjects(), before);
    }
    // 40 levels make 41 nodes and 81 levels of JSON, under both limits, so ordinary deep nesting
    // still builds.
    writeAsset("Fine.json", nested(40));
    EXPECT_NO_THROW(res().instantiate("Fine", nullptr));
}

TEST_F(ResourcesTest, APictureOrTemplateErrorNamesTheTemplateThatAskedForIt) {
    writeAsset("Art/Broken.png", "not a picture");
    writeAsset("UI/Card.json", R"({"name": "Card", "children": [{"name": "Face",
        "components": [{"type": "Image", "picture": "Art/Nowhere"}]}]})");
    writeAsset("UI/Badge.json",
               R"({"name": "Badge", "components": [{"type": "Image", "picture": "Art/Broken"}]})");
    struct Case {
        const char* path;
        std::vector<std::string> mentions;
    };
    // One picture has no file and the other has a file that is not a PNG. In both, the message
    // must lead from the picture back to the template that named it, and for the nested one also
    // to the field.
    for (const Case& c :
         {Case{"UI/Card", {"Nowhere.png: missing", "children[0].components[0].picture", "Card.json"}},
          Case{"UI/Badge", {"Broken.png: not a readable PNG", "Badge.json"}}}) {
        SCOPED_TRACE(c.path);
        const std::string message = errorOf([&] { res().instantiate(c.path, nullptr); });
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
    }
    // Outside a template, the caller's own name for the field is kept.
    const std::string fromData = errorOf([&] { res().picture("Art/Broken", "Levels.json: field 'PlayBG'"); });
    EXPECT_NE(fromData.find("(named by Levels.json: field 'PlayBG')"), std::string::npos) << fromData;
}

// A resource path names a file under the assets folder and nowhere else, however it is asked for:
// files just outside it, which each of these would once have loaded, stay unread.
TEST_F(ResourcesTest, APathLeavingTheAssetsFolderIsRefused) {
    // A sibling of the assets folder, so "../" plus its name really leads to it from inside.
    const std::filesystem::path outside =
        assets().parent_path() / (assets().filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    // The files exist and are well formed, so a loader that followed the path would succeed. The
    // refusal therefore cannot be mistaken for a missing file.
    std::ofstream(outside / "secret.txt") << "not an asset";
    std::ofstream(outside / "Evil.json") << R"({"name": "Evil"})";
    const std::string up = "../" + outside.filename().string();
    writeAsset("UI/Holder.json", R"({"name": "Holder", "children": [{"name": "Logo",
        "components": [{"type": "Image", "picture": ")" +
                                     outside.string() + R"(/logo"}]}]})");
    struct Case {
        const char* name;
        // The cases call different loaders, so each keeps its own call. The lambdas capture `up`
        // and `outside` by reference, which holds because both outlive the vector.
        std::function<void()> load;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"text up", [&] { res().text(up + "/secret"); }, {up + "/secret: has a '..' part"}},
        {"text absolute", [&] { res().text((outside / "secret").string()); }, {"secret: an absolute path"}},
        {"template up and back",
         [&] { res().instantiate("UI/../" + up + "/Evil", nullptr); },
         {"UI/../" + up + "/Evil: has a '..' part"}},
        {"data absolute", [&] { res().json((outside / "Evil").string()); }, {"Evil: an absolute path"}},
        {"named by a template",
         [&] { res().instantiate("UI/Holder", nullptr); },
         {outside.string() + "/logo: an absolute path", "children[0].components[0].picture", "Holder.json"}},
        {"file", [&] { res().file("..", ".json"); }, {"..: has a '..' part"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = errorOf(c.load);
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
        // The closing words are the same whichever loader was asked and whichever rule the path
        // broke, so they are checked once for the whole table.
        EXPECT_NE(message.find("a resource path names a file under the assets folder"), std::string::npos)
            << message;
        // "Evil" is the name of the root node in Evil.json; finding it would mean that the
        // template had been built after all.
        EXPECT_EQ(scene().findAnywhere("Evil"), nullptr);
    }
    // exists() answers false for a path that leaves the folder, although the file is there, and
    // does not throw as the loaders do.
    EXPECT_FALSE(res().exists(up + "/secret", ".txt"));
    // Dots that are not a '..' part are an ordinary name.
    writeAsset("Names/..dots../x..txt", "fine");
    // The loader adds ".txt" to "x.", which gives the file "x..txt" written above. Only a whole
    // path part equal to ".." is refused, not dots within a name.
    EXPECT_EQ(res().text("Names/..dots../x."), "fine");
    // This folder lies beside the assets folder, not in it, so the test removes it itself. The
    // checks above are EXPECTs, which let a failed one still reach this line.
    std::filesystem::remove_all(outside);
}

TEST_F(ResourcesTest, NumbersBeyondWhatTheFieldHoldsAreRefused) {
    struct Case {
        const char* text;
        const char* mention;
    };
    // 1e39 and -1e300 are valid doubles, so the parser accepts them, but they exceed a float's
    // largest value of about 3.4e38. The integers are 2^64 - 1 and 2^32: cut down to 32 bits they
    // would become -1 and 0, plausible values that would hide the mistake.
    const Case cases[] = {
        {R"({"name": "A", "scale": 1e39})", "'scale': number out of range"},
        {R"({"name": "A", "position": [0, -1e300]})", "'position': expected an array of numbers"},
        {R"({"name": "A", "components": [{"type": "Image", "slice": 18446744073709551615}]})",
         "'components[0].slice': integer out of range"},
        {R"({"name": "A", "components": [{"type": "Image", "slice": 4294967296}]})",
         "'components[0].slice': integer out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message =
            errorOf([&] { res().instantiate(nlohmann::json::parse(c.text), "Num.json", nullptr); });
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
    }
}

TEST_F(ResourcesTest, DataFileErrorsNameTheFile) {
    // The comma after the 2 is what makes this malformed: JSON allows no trailing comma.
    writeAsset("Data/Levels.json", R"({"levels": [1, 2,]})");
    struct Case {
        const char* path;
        std::vector<std::string> mentions;
    };
    for (const Case& c : {Case{"Data/Levels", {"Levels.json", "malformed JSON"}},
                          Case{"Data/Nope", {"Nope.json", "missing"}}}) {
        SCOPED_TRACE(c.path);
        const std::string message = errorOf([&] { res().json(c.path); });
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
    }
    EXPECT_NE(errorOf([&] { res().picture("Art/None", "field 'picture'"); }).find("field 'picture'"),
              std::string::npos)
        << "a missing picture says who asked for it";

    writeAsset("Data/Levels.json", R"({"levels": [1, 2]})");  // fixed: a failed read was not cached
    EXPECT_EQ(res().json("Data/Levels")["levels"].size(), 2u);
}

TEST_F(ResourcesTest, ALocalisedPictureTakesTheLanguageSuffix) {
    writeAsset("Art/Logo_en.png", shippedPng("Art/UI/round.png"));
    writeAsset("UI/Title.json", R"({"name": "Title", "components": [
        {"type": "Image", "picture": "Art/Logo", "localised": true}]})");
    // Only Logo_en.png is written, never a plain Logo.png, so the build below can succeed only by
    // adding the suffix to the name in the template.
    res().setLocalisedSuffix("_en");
    Node& title = res().instantiate("UI/Title", nullptr);
    // Compares the picture objects, not their contents: the component and a direct request for the
    // suffixed name share one cached picture.
    EXPECT_EQ(title.get<engine::Image>()->picture(), res().picture("Art/Logo_en"));
    // Another language without its picture names the file it looked for.
    res().setLocalisedSuffix("_cn");
    // The template has already been built once with "_en". That it now looks for Logo_cn.png shows
    // that the suffix is applied at each build and not fixed when the template is first read.
    const std::string message = errorOf([&] { res().instantiate("UI/Title", nullptr); });
    EXPECT_NE(message.find("Logo_cn.png: missing"), std::string::npos) << message;
}

TEST_F(ResourcesTest, ATemplateBuiltAgainReportsFaultsAsItsFirstBuildDid) {
    // A broken template is not kept: each attempt reads it again and names the same field.
    writeAsset("Broken/Twice.json",
               R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Image", "color": "red"}]}]})");
    const std::string first = errorOf([&] { res().instantiate("Broken/Twice", nullptr); });
    EXPECT_NE(first.find("'children[0].components[0].color'"), std::string::npos) << first;
    // The whole message must match, so the second attempt may not shorten it or lose the field
    // path.
    EXPECT_EQ(errorOf([&] { res().instantiate("Broken/Twice", nullptr); }), first);
    // A fault only a later build meets (this language has no picture) still names the file and
    // the field, and leaves nothing behind.
    writeAsset("Art/Logo_en.png", shippedPng("Art/UI/round.png"));
    writeAsset("UI/Title.json", R"({"name": "Title", "children": [{"name": "Logo", "components": [
        {"type": "Image", "picture": "Art/Logo", "localised": true}]}]})");
    res().setLocalisedSuffix("_en");
    // This build has to succeed, so that the failure below happens in a later build of a template
    // already known to be good.
    res().instantiate("UI/Title", nullptr);
    frames(1);
    // Counted after the good build, whose tree stays in the scene. The failed build must add
    // nothing to it.
    const size_t before = scene().liveObjects();
    res().setLocalisedSuffix("_cn");
    const std::string later = errorOf([&] { res().instantiate("UI/Title", nullptr); });
    for (const char* m : {"Logo_cn.png: missing", "children[0].components[0].picture", "UI/Title.json"})
        EXPECT_NE(later.find(m), std::string::npos) << later << "\nlacks " << m;
    frames(1);
    EXPECT_EQ(scene().liveObjects(), before);
}

TEST_F(ResourcesTest, APictureIsCheckedWhenNamedAndDecodedWhenFirstUsed) {
    writeAsset("Art/Disc.png", shippedPng("Art/UI/round.png"));  // 64 x 64
    const auto disc = res().picture("Art/Disc");
    EXPECT_EQ(disc->width, 64);
    EXPECT_EQ(disc->height, 64);
    EXPECT_FALSE(disc->hasPixels()) << "naming a picture reads its header only";
    // Equal here means the same object, so users of one path share its pixels and their release.
    EXPECT_EQ(disc, res().picture("Art/Disc")) << "named once, then cached";
    ASSERT_NE(disc->pixels(), nullptr);
    EXPECT_TRUE(disc->hasPixels());
    disc->releasePixels();
    EXPECT_FALSE(disc->hasPixels());
    EXPECT_NE(disc->pixels(), nullptr) << "released pixels decode again when asked for";
}

TEST_F(ResourcesTest, APictureThatIsNotAPngOrTooLargeIsRefusedWhenNamed) {
    const std::string png = shippedPng("Art/UI/round.png");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> mentions;
    };
    // "Cut" keeps 20 bytes and so ends between the width and the height. "NoHeader" overwrites the
    // chunk type at bytes 12 to 15. "JustOver" is a single row of 4097 pixels, which shows that
    // the limit of 4096 applies to each side and not to the total. "Huge" would need about 17 GB
    // at four bytes a pixel.
    const Case cases[] = {
        {"Text", "not a picture", {"Text.png: not a readable PNG", "no PNG signature"}},
        {"Cut", png.substr(0, 20), {"Cut.png: not a readable PNG", "ends inside its header"}},
        {"NoHeader", png.substr(0, 12) + "IDAT" + png.substr(16), {"NoHeader.png", "not a 13-byte IHDR"}},
        {"Empty", withDeclaredSize(png, 0, 64), {"Empty.png", "declares 0 x 64 pixels"}},
        // A few hundred bytes once asked for gigabytes.
        {"Huge", withDeclaredSize(png, 65535, 65535), {"Huge.png: declares 65535 x 65535 pixels", "4096"}},
        {"Wide", withDeclaredSize(png, 20000, 20000), {"Wide.png: declares 20000 x 20000 pixels"}},
        {"JustOver", withDeclaredSize(png, 4097, 1), {"JustOver.png: declares 4097 x 1 pixels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAsset(std::string("Art/") + c.name + ".png", c.bytes);
        const std::string message =
            errorOf([&] { res().picture(std::string("Art/") + c.name, "Levels.json: field 'PlayBG'"); });
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
        EXPECT_NE(message.find("(named by Levels.json: field 'PlayBG')"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
    // The largest size allowed is only named: nothing is decoded yet.
    writeAsset("Art/Largest.png", withDeclaredSize(png, 4096, 4096));
    // The file still holds the pixel data of a 64 x 64 picture, so naming it succeeds only because
    // nothing beyond the header is examined.
    EXPECT_EQ(res().picture("Art/Largest")->width, 4096);
    // A file beyond the picture file cap is refused by its size, unread.
    std::filesystem::resize_file(writeAsset("Art/Bulky.png", png), engine::kMaxPictureFileBytes + 1);
    EXPECT_NE(
        errorOf([&] { res().picture("Art/Bulky"); }).find("Bulky.png: 16777217 bytes, more than the 16 MB"),
        std::string::npos);
}

// The same errors whether the pixels decode where they are asked for or ahead on a decoding thread
// (finished, under way or not yet taken up when asked for).
TEST_F(ResourcesTest, PixelsThatCannotBeDecodedAreReportedWhenFirstUsed) {
    const std::string png = shippedPng("Art/UI/round.png");
    writeAsset("Art/Torn.png", png.substr(0, 60));                   // the header whole, the data cut short
    writeAsset("Art/Lying.png", withDeclaredSize(png, 4096, 4096));  // its pixels are not that many
    writeAsset("Art/Swapped.png", png);
    struct Case {
        const char* name;
        std::vector<std::string> mentions;
        bool ahead;
    };
    // Naming the picture now records 64 x 64 from its header. The file is then replaced, so the
    // decode meets a size other than the one already given out and has to fail.
    const auto swapped = res().picture("Art/Swapped", "field 'picture'");
    writeAsset("Art/Swapped.png", shippedPng("Art/UI/banner.png"));  // replaced by a 640 x 100 one
    std::vector<Case> cases;
    // The plain cases run first and the ahead ones then ask for the same three pictures again, so
    // a failed decode must also leave a picture that can be tried once more.
    for (bool ahead : {false, true})
        for (Case c : {Case{"Torn", {"Torn.png: not a readable PNG"}, ahead},
                       Case{"Lying", {"Lying.png: not a readable PNG"}, ahead},
                       Case{"Swapped", {"Swapped.png: is 640 x 100 pixels, but was 64 x 64"}, ahead}})
            cases.push_back(c);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ahead ? ", decoded ahead" : ""));
        const auto pic = res().picture(std::string("Art/") + c.name, "field 'picture'");
        if (c.ahead) {
            ASSERT_TRUE(pic->decodeAhead());
            // hasPixels() is already true while a decode is under way, so it does not promise that
            // the decode will succeed.
            EXPECT_TRUE(pic->hasPixels()) << "under way";
        }
        // A fault met on the decoding thread is kept until pixels() is called and thrown there, in
        // the caller's thread, where it can be caught.
        const std::string message = errorOf([&] { pic->pixels(); });
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << message << "\nlacks " << m;
        EXPECT_NE(message.find("(named by field 'picture')"), std::string::npos) << message;
        // The failure clears the state that counted as having pixels while the decode ran.
        EXPECT_FALSE(pic->hasPixels());
    }
    // The decoder itself refuses what the header check refuses, before decoding anything.
    const std::string huge =
        errorOf([&] { engine::decodePng(withDeclaredSize(png, 65535, 65535), "x.png"); });
    // The name given to decodePng() serves only for the message; the bytes come from memory.
    EXPECT_NE(huge.find("x.png: declares 65535 x 65535 pixels"), std::string::npos) << huge;
}

TEST_F(ResourcesTest, WhenDecodingAheadABuiltTemplatesPicturesDecodeAtOnce) {
    writeAsset("Art/Disc.png", shippedPng("Art/UI/round.png"));
    writeAsset("Art/Bar.png", shippedPng("Art/UI/banner.png"));
    writeAsset("Art/Flag.png", shippedPng("Art/UI/round.png"));
    writeAsset("UI/Card.json", R"({"name": "Card", "components": [{"type": "Image", "picture": "Art/Disc"}],
        "children": [{"name": "Bar", "components": [{"type": "RawImage", "texture": "Art/Bar"}]}]})");
    const auto flag = res().picture("Art/Flag");  // named by data, not by a template
    res().instantiate("UI/Card", nullptr);
    EXPECT_FALSE(res().picture("Art/Disc")->hasPixels()) << "headless, nothing decodes unasked";

    // The same template is built a second time, so the setting alone accounts for the difference:
    // its pictures now start decoding during the build, those of child nodes included.
    res().setDecodeAhead(true);
    res().instantiate("UI/Card", nullptr);
    for (const char* path : {"Art/Disc", "Art/Bar"}) {
        SCOPED_TRACE(path);
        const auto pic = res().picture(path);
        EXPECT_TRUE(pic->hasPixels());
        EXPECT_NE(pic->pixels(), nullptr);
    }
    // "Art/Flag" was named directly and belongs to no template, so building the card did not start
    // it.
    EXPECT_FALSE(flag->hasPixels());
    res().picture("Art/Disc")->releasePixels();  // as a texture upload does
    // Starts the pictures that have been named but not yet decoded. "Art/Disc" was decoded and
    // then released, so it is passed over and not decoded a second time.
    res().prefetchNamedPictures();
    EXPECT_TRUE(flag->hasPixels());
    EXPECT_FALSE(res().picture("Art/Disc")->hasPixels()) << "a texture holds it already";

    // Finished decodes are offered to whoever makes textures ahead; a taken one no longer is.
    while (flag->decodingAhead()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::string> offered;
    // The callback returns whether it took the picture. The call as a whole returns true if
    // something was taken or is still under way, so false means there is nothing left to wait for.
    EXPECT_FALSE(res().forDecodedPictures([&](const auto& pic) {
        offered.push_back(pic->path);
        return false;
    })) << "nothing taken, nothing under way";
    // Only the flag is offered: the disc's pixels were released, and the bar's were already taken
    // by the pixels() call in the loop above.
    EXPECT_EQ(offered, std::vector<std::string>{"Art/Flag"});
    EXPECT_FALSE(flag->opaque()) << "round.png's corners are clear";
    EXPECT_NE(flag->pixels(), nullptr);
    // This callback would take whatever it was offered, so false proves that it was offered
    // nothing: calling pixels() on the flag has withdrawn it.
    EXPECT_FALSE(res().forDecodedPictures([](const auto&) { return true; }));
}

// Many pictures queued at once, some dropped before or while they decode, some taken at once and
// some later: each taken one holds its own pixels.
TEST_F(ResourcesTest, PicturesDecodedAheadAreTakenOrDroppedInAnyOrder) {
    const char* files[] = {"Art/UI/round.png", "Art/UI/banner.png", "Art/UI/panel.png"};
    std::vector<std::shared_ptr<const engine::Picture>> pics;
    for (int i = 0; i < 24; ++i) {
        const std::string path = "Art/Many" + std::to_string(i);
        // The three files take turns, so there are eight copies of each, every one under its own
        // path and so a separate picture.
        writeAsset(path + ".png", shippedPng(files[i % 3]));
        pics.push_back(res().picture(path));
    }
    res().setDecodeAhead(true);
    res().prefetchNamedPictures();
    std::set<const void*> taken;
    std::map<size_t, bool> opaqueByFile;
    for (size_t i = 0; i < pics.size(); ++i) {
        // Skips 1, 5, 9, 13, 17 and 21, two copies of each file, and leaves 18 of the 24 to be
        // taken while the skipped ones may still be queued or decoding.
        if (i % 4 == 1) continue;
        SCOPED_TRACE(i);
        ASSERT_NE(pics[i]->pixels(), nullptr);
        taken.insert(pics[i]->pixels());
        // try_emplace() stores the value of the first copy taken of each file and leaves it alone
        // afterwards. Later copies are compared with it, which would reveal a result handed to the
        // wrong picture where the files differ in opacity.
        const auto [first, fresh] = opaqueByFile.try_emplace(i % 3, pics[i]->opaque());
        EXPECT_EQ(pics[i]->opaque(), first->second) << "as the other copies of " << files[i % 3];
    }
    // The loop releases no pixels, so no address can be used twice: 18 different addresses mean
    // that no two pictures share a buffer.
    EXPECT_EQ(taken.size(), 18u);
}  // the rest go with the resources, some still queued or decoding

// An armature built inside a node that starts hidden (the menu's second route) reads its file when
// it is first shown, and a fault in it is reported then, in the words the build would have used.
TEST_F(ResourcesTest, AnArmatureBuiltHiddenReadsItsFileWhenFirstShown) {
    const std::string fish = R"({"size": [10, 10], "animations": {"idle": {"duration": 2}},
        "parts": [{"name": "body", "shape": "circle", "center": [0, 0], "radius": 3, "fill": "#FFFFFF"}]})";
    writeAsset("Art/Fish.json", fish);
    // The same data under a second name. Art/Fish is already parsed when the "swim" case runs, and
    // that case needs an armature that has not been read yet.
    writeAsset("Art/Eel.json", fish);
    writeAsset("Art/Torn.json", R"({"size": [10, 10], "animations": )");
    // A menu whose route node "Reef" holds one creature, hidden or shown from the start.
    auto menu = [&](const std::string& name, bool shown, const std::string& data, const std::string& anim) {
        writeAsset("UI/" + name + ".json", R"({"name": "Menu", "children": [{"name": "Reef", "active": )" +
                                               std::string(shown ? "true" : "false") +
                                               R"(, "children": [{"name": "Fish", "components": [
            {"type": "Armature", "data": ")" + data +
                                               R"(", "animation": ")" + anim + R"("}]}]}]})");
        return "UI/" + name;
    };
    struct Case {
        const char* data;
        const char* animation;
        const char* mention;  // "" for a good one
    };
    int n = 0;
    for (const Case& c : {Case{"Art/Fish", "idle", ""}, Case{"Art/Torn", "idle", "Torn.json: malformed JSON"},
                          Case{"Art/Nowhere", "idle", "Nowhere.json: missing"},
                          Case{"Art/Eel", "swim", "the armature has no animation 'swim'"}}) {
        SCOPED_TRACE(std::string(c.data) + " " + c.animation);
        // The two declarations are evaluated in order, so both names get the same number, such as
        // Hidden0 and Shown0, and the counter moves on once per case.
        const std::string hidden = "Hidden" + std::to_string(n), shown = "Shown" + std::to_string(n++);
        Node& root = res().instantiate(menu(hidden, false, c.data, c.animation), nullptr);
        Node& reef = *root.child(0);
        const auto& creature = *reef.child(0)->get<engine::Armature>();
        EXPECT_EQ(creature.data(), nullptr) << "read before it shows";
        // parsedArmature() only reports what has already been read, so asking does not itself load
        // the file. The name and playing state checked next come from the template and are set
        // without it.
        EXPECT_EQ(res().parsedArmature(c.data), nullptr);
        EXPECT_TRUE(creature.playing());
        EXPECT_EQ(creature.animation(), c.animation);
        if (*c.mention == 0) {
            reef.setActive(true);
            ASSERT_NE(creature.data(), nullptr);
            EXPECT_EQ(engine::armatureDuration(*creature.data(), "idle"), 2.0f);
            // The creature uses the parsed data held by the resources, not a copy of its own.
            EXPECT_EQ(res().parsedArmature(c.data), creature.data());
            root.destroy();
            continue;
        }
        // The fault comes out of setActive() itself, so whoever first shows the node has to expect
        // an AssetError.
        const std::string later = errorOf([&] { reef.setActive(true); });
        root.destroy();
        EXPECT_NE(later.find(c.mention), std::string::npos) << later;
        // Shown from the start, the same fault fails the build, in the same words.
        std::string atBuild =
            errorOf([&] { res().instantiate(menu(shown, true, c.data, c.animation), nullptr); });
        // The two messages can differ only in the template's file name, so that is evened out
        // first: Shown1.json becomes Hidden1.json, the 5 standing for ".json". The replacement
        // does not contain the text searched for, so the loop ends.
        for (size_t at; (at = atBuild.find(shown + ".json")) != std::string::npos;)
            atBuild.replace(at, shown.size() + 5, hidden + ".json");
        EXPECT_EQ(later, atBuild);
    }
}

TEST_F(ResourcesTest, DataTextAndSoundFilesBeyondTheirCapsAreRefusedUnread) {
    struct Case {
        const char* file;
        size_t cap;
        const char* mention;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"Data/Big.json", engine::Resources::kMaxJsonBytes, "more than the 4 MB a JSON asset may be",
         [&] { res().json("Data/Big"); }},
        {"Names/Big.txt", engine::Resources::kMaxTextBytes, "more than the 1 MB a text asset may be",
         [&] { res().text("Names/Big"); }},
        {"Sounds/Big.wav", engine::Resources::kMaxSoundBytes, "more than the 16 MB a sound may be",
         [&] { res().clip("Sounds/Big", "field 'clip'"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Two bytes of JSON are grown to one byte over the cap. The content is not valid for its
        // kind, yet the message must speak of the size, which shows that the size is checked
        // before the content.
        std::filesystem::resize_file(writeAsset(c.file, "{}"), c.cap + 1);
        const std::string message = errorOf(c.load);
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
    }
}


TEST(PixelCover, IsTheRectangleOfPixelsThatAreNotFullyTransparent) {
    // 7 × 5 pixels: '.' clear, 'o' opaque, 's' faintly soft (alpha 1).
    struct Case {
        std::vector<std::string> rows;
        // Left, top, width, height, and whether the whole picture is opaque.
        engine::PixelCover expected;
    };
    // In the third case the marked pixels span columns 2 to 4 and rows 1 to 2, which gives {2, 1,
    // 3, 2}. Even alpha 1 counts as covered. The flag needs all 35 pixels opaque: one soft pixel
    // clears it in the last case although the rectangle is still full. A fully clear picture gives
    // zeros.
    const std::vector<Case> cases = {
        {{"ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo"}, {0, 0, 7, 5, true}},
        {{".......", ".......", ".......", ".......", "......."}, {0, 0, 0, 0, false}},
        {{".......", "..oo...", "..o.s..", ".......", "......."}, {2, 1, 3, 2, false}},
        {{"s......", ".......", ".......", ".......", "......s"}, {0, 0, 7, 5, false}},
        {{".......", ".......", ".......", ".......", "......o"}, {6, 4, 1, 1, false}},
        {{".......", "s......", ".......", "...o...", "......."}, {0, 1, 4, 3, false}},
        {{"ooooooo", "ooooooo", "oooosoo", "ooooooo", "ooooooo"}, {0, 0, 7, 5, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[1] + "/" + c.rows[2] + "/" + c.rows[3]);
        // The eighth column is opaque filler. If it were read as part of the picture, the
        // rectangles would reach too far right.
        std::vector<uint32_t> px(8 * 5, 0xFF00FF00u);  // a wider pitch: the row's tail is not read
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const char ch = c.rows[size_t(y)][size_t(x)];
                // The top byte is the alpha: FF, 01 or 00. A clear pixel keeps white colour bits,
                // so a test of the whole value against zero would wrongly count it as covered.
                px[size_t(y) * 8 + size_t(x)] = ch == 'o' ? 0xFF336699u : ch == 's' ? 0x01FFFFFFu : 0x00FFFFFFu;
            }
        // The pitch is in bytes: 8 pixels of 4 bytes, 32 a row, of which the width of 7 uses 28.
        const engine::PixelCover got = engine::pixelCover(px.data(), 7, 5, 8 * 4);
        // Comparing the five values as vectors prints them together when a case fails.
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.w, got.h, int(got.opaque)}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h, int(c.expected.opaque)}));
    }
}

}  // namespace
}  // namespace quorl_test
