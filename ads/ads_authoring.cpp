/*
 * Turns the two tab-separated unit lists into one JSON asset. The tool hands AdsDataAuthoring a
 * loader that reads the files; Validate then runs RebuildList on each list, which splits the text
 * into lines and columns, checks them and passes column 4 to readUnits. A fault in a list travels
 * up as AuthoringError and ends the run with one message before the output is opened. Only when
 * both lists are complete is the asset written.
 */
#include "ads/ads_authoring.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace quorl {

using nlohmann::json;

namespace {
std::string where(const std::string& file, int line, const std::string& fault) {
    std::ostringstream s;
    s << file;
    if (line > 0) s << ':' << line;
    s << ": " << fault;
    return s.str();
}
}  // namespace

AuthoringError::AuthoringError(const std::string& file, int line, const std::string& fault)
    : std::runtime_error(where(file, line, fault)), file_(file), line_(line) {}

namespace {
// Keeps empty pieces, so n separators give n + 1 pieces: "a\t\tb" gives "a", "" and "b", and an
// empty text gives one empty piece. RebuildList needs this to tell whether the text ends with a
// line feed.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<AdsIDJson> readUnits(const std::string& column, const std::string& file, int line) {
    AdsIDJsons list;
    try {
        // Read as the wrapper object, so the column must be exactly one JSON array.
        json::parse("{\"InfoList\":" + column + "}").get_to(list);
        // The wrapper alone would accept a column such as [],"x":1, which merely adds a key to the
        // object. Parsed by itself, that text fails.
        if (!json::parse(column).is_array()) throw std::invalid_argument("not an array");
    } catch (const std::exception&) {
        // Malformed JSON, a field of the wrong type and a fractional rank all end in this one
        // message; the parser's own text is not passed on.
        throw AuthoringError(file, line, "column 4 is not a JSON array of ad units");
    }
    std::set<int> ranks;
    for (const auto& u : list.InfoList) {
        if (u.ad_order < 0)
            throw AuthoringError(file, line,
                                 "negative rank " + std::to_string(u.ad_order) + " (unit '" + u.ad_id + "')");
        // A unit without "ad_order" reads as rank 0, so two such units collide here. Ranks 5, 0, 2
        // pass and are stored as 0, 2, 5.
        if (!ranks.insert(u.ad_order).second)
            throw AuthoringError(file, line, "rank " + std::to_string(u.ad_order) + " appears twice");
    }
    // Distinct, non-negative ranks: ascending order, whatever the gaps between them.
    std::stable_sort(list.InfoList.begin(), list.InfoList.end(),
                     [](const AdsIDJson& a, const AdsIDJson& b) { return a.ad_order < b.ad_order; });
    return list.InfoList;
}
}  // namespace

// Placements are appended one at a time, each after its whole line has passed, so a faulty line
// never leaves a half-filled entry.
void RebuildList(std::vector<AdsInfo>& target, const std::string& text, const std::string& file) {
    target.clear();
    const auto pieces = split(text, '\n');
    // Piece 0 is the header; the last piece (after the last line feed) is not a placement.
    std::map<std::string, int> named;  // placement name -> its line
    // "header\nA\n" splits into three pieces and only piece 1 is read. A blank line in between
    // counts as one column and is refused. A carriage return before the line feed stays in the
    // last column, where the JSON reader skips it as whitespace if that is column 4.
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        const int line = int(i) + 1;
        const auto columns = split(pieces[i], '\t');
        if (columns.size() < 4)
            throw AuthoringError(file, line,
                                 "expected 4 tab-separated columns (name, type, description, units), got " +
                                     std::to_string(columns.size()));
        AdsInfo info;
        info.Name = columns[0];
        // emplace leaves an existing entry alone, so on a repeat at->second is still the line of
        // the first use.
        if (const auto [at, fresh] = named.emplace(info.Name, line); !fresh)
            throw AuthoringError(file, line,
                                 "placement '" + info.Name + "' is named twice (first on line " +
                                     std::to_string(at->second) + ")");
        const auto type = parseAdsType(columns[1]);
        if (!type)
            throw AuthoringError(file, line,
                                 "type '" + columns[1] + "' is not one of banner, interstitial, rewarded");
        info.AdsType = *type;
        info.Dscribe = columns[2];
        info.AdsIDJsons = readUnits(columns[3], file, line);
        target.push_back(std::move(info));
    }
    // Text after the last line feed would be dropped, and a list without placements would serve
    // no ad: both are refused rather than built short.
    if (pieces.size() > 1 && !pieces.back().empty())
        throw AuthoringError(file, int(pieces.size()),
                             "the last line does not end with a line feed (its placement would be lost)");
    if (target.empty()) throw AuthoringError(file, 2, "no placements after the header line");
}

void AdsDataAuthoring::GetIOSAppLovinMaxInfo() {
    std::string file = "AdvertisementData_AppLovinMax_IOS";
    // The loader may overwrite `file` with the real path, so it has to run before RebuildList,
    // which names `file` in its faults.
    const std::string text = load_("AdvertisementData_AppLovinMax_IOS", file);
    RebuildList(data_.IosAppLovinMax, text, file);
}

void AdsDataAuthoring::GetAndroidAppLovinMaxInfo() {
    std::string file = "AdvertisementData_AppLovinMax_Android";
    const std::string text = load_("AdvertisementData_AppLovinMax_Android", file);
    RebuildList(data_.AndroidAppLovinMax, text, file);
}

void AdsDataAuthoring::Validate() {
    GetIOSAppLovinMaxInfo();
    GetAndroidAppLovinMaxInfo();
}

// nlohmann::json keeps object keys sorted, so equal data gives equal text whatever order the
// fields are listed in.
std::string adsDataText(const AdsData& data) { return json(data).dump(2) + "\n"; }

// Returns 2 for a wrong number of arguments, 1 for a list or output fault and 0 on success.
int runAdsDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << "usage: quorl-adsdata IOS.tsv ANDROID.tsv OUT.json\n";
        return 2;
    }
    AdsData data;
    AdsDataAuthoring authoring(data, [&](const std::string& name, std::string& file) {
        // `file` is set before the open, so a failed open already reports the path given on the
        // command line.
        file = name == "AdvertisementData_AppLovinMax_IOS" ? args[0] : args[1];
        std::ifstream in(file, std::ios::binary);
        if (!in) throw AuthoringError(file, 0, "cannot open the unit list");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    });
    try {
        authoring.Validate();
    } catch (const AuthoringError& e) {
        err << "quorl-adsdata: " << e.what() << '\n';
        return 1;
    }
    // Written beside the target, then renamed over it: a failed run never leaves half a file.
    const std::filesystem::path outFile = args[2];
    const std::filesystem::path tmp = outFile.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which some platforms refuse for
        // an open file.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << adsDataText(data);
        // The stream remembers earlier failures, so this one test covers opening, writing and
        // flushing.
        if (!o.flush()) {
            err << "quorl-adsdata: " << tmp.string() << ": cannot write\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, outFile, ec);
    if (ec) {
        err << "quorl-adsdata: " << outFile.string() << ": cannot write (" << ec.message() << ")\n";
        return 1;
    }
    out << "quorl-adsdata: " << outFile.string() << ": " << data.IosAppLovinMax.size() << " iOS and "
        << data.AndroidAppLovinMax.size() << " Android placements\n";
    return 0;
}

}  // namespace quorl
