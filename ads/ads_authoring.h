#pragma once
// The authoring step of the ad unit asset: the two tab-separated unit lists (one per platform) are
// rebuilt into the "AdsData" asset by the build tool quorl-adsdata; the game only reads the asset.

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_data.h"

namespace quorl {

/// A fault in a unit list: what() is "FILE:LINE: fault" (or "FILE: fault" for the file as a whole).
class AuthoringError : public std::runtime_error {
public:
    AuthoringError(const std::string& file, int line, const std::string& fault);
    const std::string& file() const { return file_; }
    int line() const { return line_; }  // 1-based; 0 for the file as a whole

private:
    std::string file_;
    int line_;
};

/// Rebuilds `target` from a unit list's text: the first line is a header, every following line
/// is a placement (name, type, description, JSON array of units; further columns are ignored);
/// the units are stored by ascending rank. Every line must end with a line feed, names must be
/// distinct and there must be at least one placement: a last line without its line feed, a name
/// given twice or an empty list is a fault, not a shorter list. On a fault `target` keeps the
/// placements before the faulty line and AuthoringError names `file` and the line.
void RebuildList(std::vector<AdsInfo>& target, const std::string& text, const std::string& file);

/// The asset's validation step: rebuilds its lists from the text resources that `load` returns by
/// name (throwing AuthoringError when one is missing).
class AdsDataAuthoring {
public:
    using Loader = std::function<std::string(const std::string& name, std::string& file)>;
    AdsDataAuthoring(AdsData& data, Loader load) : data_(data), load_(std::move(load)) {}

    /// Rebuilds IosAppLovinMax from "AdvertisementData_AppLovinMax_IOS".
    void GetIOSAppLovinMaxInfo();
    /// Rebuilds AndroidAppLovinMax from "AdvertisementData_AppLovinMax_Android".
    void GetAndroidAppLovinMaxInfo();
    /// Both, iOS first; a fault in the iOS list leaves the Android list alone.
    void Validate();

private:
    AdsData& data_;
    Loader load_;
};

/// The asset's JSON text as it is committed (two-space indent, final line feed).
std::string adsDataText(const AdsData& data);

/// quorl-adsdata IOS.tsv ANDROID.tsv OUT.json: returns the exit status; a fault is one line on `err`.
int runAdsDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorl
