// Every word a player reads exists in English and Chinese, and a shipped font draws each: the
// system font the Latin, assets/Fonts/Fallback.ttf (tools/fonts/fallback_font.py) the Chinese.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "ads/sdk/sdk_words.h"
#include "engine/render/text_renderer.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"
#include "shell/words.h"
#include "tests/support/game_fixture.h"

namespace {

const std::filesystem::path kAssets = QUORL_SOURCE_ASSETS;

// A text renderer on a small software surface, with the shipped fallback font.
class Labels {
public:
    Labels(bool fallback = true) {
        EXPECT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        text_ = std::make_unique<engine::TextRenderer>(renderer_);
        if (fallback) text_->setFallbackFont(kAssets / (std::string(engine::TextRenderer::kFallbackFont) + ".ttf"));
    }
    ~Labels() {
        text_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    engine::TextRenderer& operator*() { return *text_; }
    engine::TextRenderer* operator->() { return text_.get(); }
    SDL_Renderer* renderer() { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::TextRenderer> text_;
};

bool hasLatinLetter(const std::string& s) {
    for (char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}
bool hasChinese(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xE3) return true;  // the lead byte of U+3000 and above
    return false;
}

struct TemplateText {
    std::string where, en;
    nlohmann::json forms;  // "localisedText", or null
};

void collect(const nlohmann::json& node, const std::string& where, std::vector<TemplateText>& out) {
    for (const auto& c : node.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "Text")
            out.push_back({where + "/" + node.value("name", "?"), c.value("text", ""),
                           c.value("localisedText", nlohmann::json())});
    for (const auto& child : node.value("children", nlohmann::json::array()))
        collect(child, where + "/" + node.value("name", "?"), out);
}

std::vector<TemplateText> templateTexts() {
    std::vector<TemplateText> out;
    for (const auto& f : std::filesystem::recursive_directory_iterator(kAssets / "Prefabs")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        const auto tree = nlohmann::json::parse(in);
        if (tree.is_object()) collect(tree, std::filesystem::relative(f.path(), kAssets).string(), out);
    }
    return out;
}

std::vector<std::string> names(const char* file) {
    std::ifstream in(kAssets / "Names" / file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

// The words of the game's code, of its templates and of the simulated ads each have a Chinese form
// (the grade's "LV" stays Latin, as Chinese games write it), and every form of every word, and every
// rival's name, is drawn with no character missing, bold or not.
TEST(Words, EveryWordAPlayerReadsHasAChineseFormAShippedFontDraws) {
    Labels labels;
    std::vector<std::pair<std::string, std::string>> all;  // where, text
    const auto both = [&](const std::string& where, const std::string& en, const std::string& cn) {
        EXPECT_TRUE(hasChinese(cn)) << where << ": \"" << cn << "\" is not Chinese";
        all.emplace_back(where + " (en)", en);
        all.emplace_back(where + " (cn)", cn);
    };
    for (const quorl::Word* w : quorl::kWords) both("game word", w->en, w->cn);
    for (const adsdk::Words& w : adsdk::allWords()) both("ad word", w.en, w.cn);
    const std::regex latinKept("LV(\\.[0-9]+)?");
    size_t localised = 0;
    for (const TemplateText& t : templateTexts()) {
        if (t.where.rfind("Prefabs/Sandbox", 0) == 0) continue;  // the developers' test bench
        all.emplace_back(t.where, t.en);
        if (t.forms.is_object() && t.forms.contains("_cn")) {
            ++localised;
            both(t.where, t.en, t.forms["_cn"].get<std::string>());
        } else {
            EXPECT_TRUE(!hasLatinLetter(t.en) || std::regex_match(t.en, latinKept))
                << t.where << ": \"" << t.en << "\" has no Chinese form (\"localisedText\": {\"_cn\": ...})";
        }
    }
    EXPECT_GE(localised, 2u);  // the banner's placeholder and the HUD's EX
    for (const char* file : {"PLACES.txt", "PLACES_cn.txt"})
        for (const std::string& n : names(file)) all.emplace_back(std::string("name in ") + file, n);
    EXPECT_GT(all.size(), 600u);
    for (const auto& [where, text] : all)
        for (bool bold : {false, true}) {
            const char32_t missing = labels->missingGlyph(text, bold);
            EXPECT_EQ(missing, 0u) << where << ": \"" << text << "\" has U+" << std::hex << uint32_t(missing)
                                   << " that no shipped font draws (run tools/fonts/fallback_font.py)";
        }
}

// Every rival's name, in either language, fits the board's name box as the row draws it.
TEST(Words, EveryRivalsNameFitsTheBoardsNameBox) {
    std::ifstream in(kAssets / "Prefabs/UI/EndUI.json");
    const auto tree = nlohmann::json::parse(in);
    const nlohmann::json* box = nullptr;
    std::vector<const nlohmann::json*> open{&tree};
    while (!open.empty() && !box) {
        const nlohmann::json* n = open.back();
        open.pop_back();
        if (n->value("name", "") == "NameText") box = n;
        if (n->contains("children"))
            for (const auto& c : (*n)["children"]) open.push_back(&c);
    }
    ASSERT_NE(box, nullptr);
    const nlohmann::json& text = (*box)["components"][0];
    const int width = (*box)["rect"]["size"][0].get<int>();
    Labels labels;
    engine::Text t;
    t.setFontSize(text["size"].get<int>());
    t.setBold(text.value("bold", true));
    t.setOutline({0, 0, 0, 1}, text.value("outlineWidth", 0.0f));
    for (const char* file : {"PLACES.txt", "PLACES_cn.txt"})
        for (const std::string& n : names(file)) {
            t.setText(n);
            const auto* l = labels->label(t, 1);
            ASSERT_NE(l, nullptr) << n;
            EXPECT_LE(l->w - 2 * l->outline, width) << file << ": \"" << n << "\" is wider than its box: " << l->w - 2 * l->outline;
        }
}

// A Chinese word is drawn with the fallback font, not as the main font's boxes: two different
// characters come out different (boxes would be alike), and with the main font's size and look.
TEST(Words, ChineseIsDrawnWithTheFallbackFontAndLatinWithTheMain) {
    engine::Text t;  // one label, drawn again as its text changes
    t.setFontSize(40);
    t.setColor({1, 1, 1, 1});
    const auto pixels = [&t](Labels& labels, const char* s) {
        t.setText(s);
        const auto* l = labels->label(t, 1);
        EXPECT_NE(l, nullptr) << s;
        std::vector<uint32_t> px;
        if (!l) return px;
        int w = 0, h = 0;
        SDL_QueryTexture(l->texture, nullptr, nullptr, &w, &h);
        SDL_Texture* target = SDL_CreateTexture(labels.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(labels.renderer(), target);
        SDL_SetRenderDrawColor(labels.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(labels.renderer());
        SDL_RenderCopy(labels.renderer(), l->texture, nullptr, nullptr);
        px.resize(size_t(w) * size_t(h));
        SDL_RenderReadPixels(labels.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
        SDL_SetRenderTarget(labels.renderer(), nullptr);
        SDL_DestroyTexture(target);
        return px;
    };
    {
        Labels without(false);
        EXPECT_FALSE(without->hasFallbackFont());
        EXPECT_EQ(without->missingGlyph("你好", false), U'你');
        EXPECT_EQ(pixels(without, "广"), pixels(without, "告")) << "the main font draws both as the same box";
    }
    Labels labels;
    EXPECT_TRUE(labels->hasFallbackFont());
    EXPECT_EQ(labels->missingGlyph("你好 LV.3", true), 0u);
    EXPECT_EQ(labels->missingGlyph("Zoë ✕", false), 0u) << "the main font still draws the Latin";
    EXPECT_EQ(labels->missingGlyph("\xE4\xBD", false), 0xFFFDu) << "cut-off UTF-8";
    EXPECT_NE(pixels(labels, "广"), pixels(labels, "告"));
    EXPECT_FALSE(pixels(labels, "广告").empty());
}

// A fallback font that is missing or not a font is an error naming the file.
TEST(Words, ABrokenFallbackFontIsNamed) {
    Labels labels(false);
    const auto dir = std::filesystem::temp_directory_path() / "quorl_words_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Broken.ttf") << "not a font";
    for (const auto& file : {dir / "Broken.ttf", dir / "Missing.ttf"}) {
        try {
            labels->setFallbackFont(file);
            ADD_FAILURE() << file << " was taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_FALSE(labels->hasFallbackFont());
    }
    std::filesystem::remove_all(dir);
}

// A template's Text takes the form for the language in force, its "text" otherwise.
class LocalisedText : public quorl_test::EngineTest {};

TEST_F(LocalisedText, ATemplateTextTakesItsLanguagesForm) {
    const nlohmann::json tree = {{"name", "Label"},
                                 {"components",
                                  {{{"type", "Text"}, {"text", "ADVERTISEMENT"}, {"localisedText", {{"_cn", "广告"}}}}}}};
    const std::pair<const char*, const char*> cases[] = {{"", "ADVERTISEMENT"}, {"_en", "ADVERTISEMENT"}, {"_cn", "广告"}};
    for (const auto& [suffix, want] : cases) {
        eng().resources().setLocalisedSuffix(suffix);
        engine::Node& n = eng().resources().instantiate(tree, "label", nullptr);
        EXPECT_EQ(n.get<engine::Text>()->text(), want) << '"' << suffix << '"';
        n.destroy();
    }
}

class GameWords : public quorl_test::GameTest {};

// The code's and the ads' words follow the game's language, and so do the rivals' names.
TEST_F(GameWords, TheGamesLanguagePicksTheWordsAndTheRivalsNames) {
    for (const char* language : {"English", "ChineseSimplified"}) {
        SCOPED_TRACE(language);
        quorl::resetSingletons();
        eng().platform().setLanguageName(language);
        const auto& gm = quorl::QuorlGameManager::Instance();
        const bool cn = gm.IsChineseLanguage;
        EXPECT_STREQ(quorl::Say(quorl::words::You), cn ? "你" : "You");
        EXPECT_STREQ(adsdk::say(eng(), adsdk::words::TestAd), cn ? "测试广告" : "Test ad");
        EXPECT_EQ(adsdk::rewardIn(eng(), 5), cn ? "5 秒后获得奖励" : "Reward in 5");
        ASSERT_GE(gm.RandomNames.size(), 300u);
        size_t chinese = 0;
        for (const std::string& n : gm.RandomNames) {
            EXPECT_FALSE(n.empty());
            chinese += hasChinese(n);
        }
        if (cn)
            EXPECT_GE(chinese, gm.RandomNames.size() * 9 / 10);
        else
            EXPECT_EQ(chinese, 0u);
    }
    EXPECT_EQ(adsdk::initial("彗星卡丁车"), "彗");
    EXPECT_EQ(adsdk::initial("Comet"), "C");
    EXPECT_EQ(adsdk::initial(""), "");
}
