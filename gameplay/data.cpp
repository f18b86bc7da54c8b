/*
 * Turns the authored JSON tables and the names text into checked in-memory values, so that the
 * game can index and add them without further tests. Each path overload fetches the JSON and hands
 * it to the overload that does the checking, which fills a local struct and returns it once the
 * checks have passed. Field errors go through Fields::fail, and the code after a failed check
 * relies on that call not returning. Names take a separate path: readNames converts the bytes to
 * UTF-8, validates them and passes the text to splitNames.
 */
#include "gameplay/data.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <sstream>

#include "engine/core/asset_error.h"
#include "engine/resources/fields.h"
#include "engine/resources/resources.h"

namespace quorl {

// ObjectPool::LoadProp appends this string to a template path, so a changed spelling needs a
// template of the same name. A value outside the enum falls through the switch and yields
// "MaxGrade".
const char* propName(PropEnum p) {
    switch (p) {
        case PropEnum::MaxGrade:
            return "MaxGrade";
        case PropEnum::UPEX:
            return "UPEX";
        case PropEnum::Bomb:
            return "Bomb";
        case PropEnum::DoubleEX:
            return "DoubleEX";
    }
    return "MaxGrade";
}

namespace {
// Stream formatting drops trailing zeros, so the 0.05 bound prints as "0.05" where std::to_string
// would give "0.050000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Fails unless `lo` <= `value` <= `hi`, naming the rule: "expected lanes from 1 to 32, got 100000".
void within(const engine::Fields& f, const char* key, int value, int lo, int hi, const char* what) {
    if (value < lo || value > hi)
        f.fail(key, std::string("expected ") + what + " from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", got " + std::to_string(value));
}

// Requires one template per grade, because grade g is looked up at element g - 1. A missing
// template is reported with its index, such as Route1Mode[2] for grade 3.
std::vector<std::string> modelList(engine::Resources& res, const engine::Fields& f, const char* key,
                                   size_t grades) {
    auto list = f.strings(key, true);
    if (list.size() != grades)
        f.fail(key, "expected " + std::to_string(grades) + " model templates, one per grade, got " +
                        std::to_string(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        if (!res.hasTemplate(list[i]))
            f.fail(std::string(key) + "[" + std::to_string(i) + "]",
                   "template '" + list[i] + "' not found (" + res.file(list[i], ".json").string() + ")");
    return list;
}
}  // namespace

ObjDateInfo loadObjDateInfo(engine::Resources& res, const std::string& path) {
    return loadObjDateInfo(res, res.json(path), res.file(path, ".json").string());
}

ObjDateInfo loadObjDateInfo(engine::Resources& res, const nlohmann::json& json, const std::string& file) {
    engine::Fields f(json, file);
    ObjDateInfo info;
    auto grades = f.objects("objDatas", true);
    if (grades.empty()) f.fail("objDatas", "expected at least one grade");
    if (grades.size() > size_t(kMaxGrades))
        f.fail("objDatas", "expected at most " + std::to_string(kMaxGrades) + " grades");
    // Entries are checked against the ones already accepted, so info.objDatas.back() is the grade
    // just below the current one.
    for (size_t i = 0; i < grades.size(); ++i) {
        ObjData d{grades[i].integer("Grade"), grades[i].integer("EX"), grades[i].integer("exUpperLimit")};
        // The position fixes the grade: the entry at index 2 must say Grade 3. Gaps, duplicates
        // and swapped rows therefore fail here.
        if (d.Grade != int(i) + 1)
            grades[i].fail("Grade",
                           "grades must run 1, 2, 3 ... in order; expected " + std::to_string(i + 1));
        within(grades[i], "EX", d.EX, 0, kMaxEX, "EX per creature");
        within(grades[i], "exUpperLimit", d.exUpperLimit, 1, kMaxExUpperLimit, "an EX threshold");
        // Equal limits fail too. A player who moves up keeps the EX earned, and with limits of 10
        // and 10 the new grade would have no span of its own.
        if (i > 0 && d.exUpperLimit <= info.objDatas.back().exUpperLimit)
            grades[i].fail("exUpperLimit", "must be greater than the grade below's (" +
                                               std::to_string(info.objDatas.back().exUpperLimit) + ")");
        info.objDatas.push_back(d);
    }
    // The model lists come after the grades because their required length is the number of grades
    // just read.
    info.Route1Mode = modelList(res, f, "Route1Mode", info.objDatas.size());
    info.Route2Mode = modelList(res, f, "Route2Mode", info.objDatas.size());
    return info;
}

LevelDataInfo loadLevelDataInfo(engine::Resources& res, const std::string& path) {
    return loadLevelDataInfo(res, res.json(path), res.file(path, ".json").string());
}

LevelDataInfo loadLevelDataInfo(engine::Resources& res, const nlohmann::json& json, const std::string& file) {
    engine::Fields f(json, file);
    LevelDataInfo info;
    auto stages = f.objects("levelDatas", true);
    if (stages.empty()) f.fail("levelDatas", "expected at least one stage");
    for (auto& s : stages) {
        LevelData d;
        d.CameraY = s.number("CameraY");
        d.MaxCount = s.integer("MaxCount");
        d.UpdateTime = s.number("UpdateTime");
        d.QueueCount = s.integer("QueueCount");
        d.MaxLevel = s.integer("MaxLevel");
        auto t = s.integers("Tuple");
        // The length must be settled before t[0] and t[1] are read.
        if (t.size() != 2) s.fail("Tuple", "expected exactly two integers");
        d.Tuple = {t[0], t[1]};
        // Tests just the lower end of the first value and the upper end of the second; the order
        // test below covers the rest. [120, 50] passes here and fails there, so a pair that passes
        // both has its two values within 0 to kMaxBatch.
        if (d.Tuple[0] < 0 || d.Tuple[1] > kMaxBatch)
            s.fail("Tuple", "expected creatures per batch from 0 to " + std::to_string(kMaxBatch) +
                                ", got [" + std::to_string(d.Tuple[0]) + ", " + std::to_string(d.Tuple[1]) +
                                "]");
        if (d.Tuple[0] > d.Tuple[1]) s.fail("Tuple", "the first value must not be above the second");
        within(s, "MaxCount", d.MaxCount, 0, kMaxCreatures, "a creature count");
        within(s, "QueueCount", d.QueueCount, 1, kMaxLanes, "a lane count");
        // The upper bound is one above the highest possible grade, so 101 is accepted when
        // kMaxGrades is 100.
        within(s, "MaxLevel", d.MaxLevel, 1, kMaxGrades + 1, "a grade");
        // Written as a negated range because comparisons with NaN are false: a NaN fails this
        // test, whereas "below min or above max" would let it through. The UpdateTime test has the
        // same form.
        if (!(d.CameraY >= kMinScale && d.CameraY <= kMaxScale))
            s.fail("CameraY", "expected a scale from " + number(kMinScale) + " to " + number(kMaxScale) +
                                  ", got " + number(d.CameraY));
        if (!(d.UpdateTime >= 0.3f && d.UpdateTime <= kMaxPause))
            s.fail("UpdateTime", "expected a pause from 0.3 (the shortest) to " + number(kMaxPause) +
                                     " seconds, got " + number(d.UpdateTime));
        info.levelDatas.push_back(d);
    }
    auto routes = f.objects("routeDatas", true);
    if (routes.size() < 2) f.fail("routeDatas", "expected at least two routes");
    auto nations = f.strings("Nations", true);
    if (nations.empty()) f.fail("Nations", "expected at least one flag");
    // Each picture is requested with the file and field name, so a message about it can point to
    // the entry in the JSON.
    for (auto& r : routes) {
        RouteData d;
        d.PlayBG = res.picture(r.string("PlayBG"), file + ": " + r.fieldName("PlayBG"));
        d.RouteSpriteT = res.picture(r.string("RouteSpriteT"), file + ": " + r.fieldName("RouteSpriteT"));
        d.RandomSprite = res.picture(r.string("RandomSprite"), file + ": " + r.fieldName("RandomSprite"));
        d.PantMaterial = res.picture(r.string("PantMaterial"), file + ": " + r.fieldName("PantMaterial"));
        info.routeDatas.push_back(d);
    }
    for (size_t i = 0; i < nations.size(); ++i)
        info.Nations.push_back(res.picture(nations[i], file + ": Nations[" + std::to_string(i) + "]"));
    return info;
}

// Blank lines are kept as empty entries: "A\n\nB" gives "A", "" and "B", while "A\n" gives just
// "A".
std::vector<std::string> splitNames(const std::string& bytes) {
    std::vector<std::string> names;
    size_t i = 0;
    // The casts matter where char is signed: the byte 0xEF would then be negative and would not
    // equal 0xEF.
    if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
        (unsigned char)bytes[2] == 0xBF)
        i = 3;
    std::string cur;
    bool pending = false;  // characters (or nothing) since the last terminator
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            names.push_back(cur);
            cur.clear();
            pending = false;
            // Skips the LF of a CR LF pair, which would otherwise end a second, empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            cur += c;
            pending = true;
        }
    }
    // Keeps a last line that has no terminator.
    if (pending) names.push_back(cur);
    return names;
}

namespace {
// Puts the high bits in the lead byte and six bits in each following byte. U+00E9 becomes 0xC0 | 3
// and 0x80 | 0x29, that is C3 A9. The caller must pass a valid code point, since surrogates are
// not refused here.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// UTF-16 after its byte-order mark, as UTF-8.
std::string utf16ToUtf8(const std::string& bytes, bool bigEndian, const std::string& file) {
    if (bytes.size() % 2 != 0) throw engine::AssetError(file + ": UTF-16 text with an odd number of bytes");
    // Reads bytes i and i + 1, so i must be even and below the size; the even-length check above
    // makes that enough.
    auto unit = [&](size_t i) {
        const auto a = (unsigned char)bytes[i], b = (unsigned char)bytes[i + 1];
        return uint32_t(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size());
    // Starts at 2 to step over the byte-order mark.
    for (size_t i = 2; i < bytes.size(); i += 2) {
        uint32_t cp = unit(i);
        // A high surrogate counts only with a low one right after it; i + 3 < size makes sure that
        // the second unit is there before it is read.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of 2 skips the low half, which would otherwise be reported as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            throw engine::AssetError(file + ": not valid UTF-16 (an unpaired surrogate at byte " +
                                     std::to_string(i) + ")");
        }
        appendUtf8(out, cp);
    }
    return out;
}

// The length of the UTF-8 sequence at `i`, or 0 when it is malformed (overlong, a surrogate, past
// U+10FFFF or cut short).
size_t utf8Sequence(const std::string& s, size_t i) {
    const auto c = (unsigned char)s[i];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    // Lead bytes C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so
    // they are left out of the ranges.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    // Must precede the loop, which reads up to s[i + n - 1].
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = (unsigned char)s[i + k];
        if ((d & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (d & 0x3F);
    }
    // The lead byte alone cannot rule out these cases: E0 80 80 has the right shape but decodes to
    // 0, which is below 0x800. Two-byte forms need no such test because their lead starts at C2.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
}  // namespace

std::vector<std::string> readNames(const std::string& bytes, const std::string& file) {
    auto starts = [&](std::initializer_list<unsigned char> mark) {
        return bytes.size() >= mark.size() &&
               std::equal(mark.begin(), mark.end(), bytes.begin(),
                          [](unsigned char m, char b) { return m == (unsigned char)b; });
    };
    std::string text;
    // The mark alone selects the decoder. UTF-16 text without one is taken as UTF-8, where the
    // zero bytes of its ASCII characters fail the control check.
    if (starts({0xFF, 0xFE}))
        text = utf16ToUtf8(bytes, false, file);
    else if (starts({0xFE, 0xFF}))
        text = utf16ToUtf8(bytes, true, file);
    else
        text = starts({0xEF, 0xBB, 0xBF}) ? bytes.substr(3) : bytes;
    // Runs before the UTF-8 check, so a binary file with control bytes is reported as not being
    // text rather than as bad UTF-8.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = (unsigned char)text[i];
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            throw engine::AssetError(file + ": not a text file (control byte " + std::to_string(c) +
                                     " at byte " + std::to_string(i) + ")");
    }
    // Advances by whole sequences. A length of 0 has to throw, as the loop would otherwise stay at
    // the same byte.
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8Sequence(text, i);
        if (n == 0) throw engine::AssetError(file + ": not valid UTF-8 (at byte " + std::to_string(i) + ")");
        i += n;
    }
    auto names = splitNames(text);
    // none_of is true for an empty list as well, so an empty file and one of blank lines both
    // fail.
    if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }))
        throw engine::AssetError(file + ": holds no names (expected one name a line)");
    return names;
}

}  // namespace quorl
