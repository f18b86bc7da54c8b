// quorl-adsdata IOS.tsv ANDROID.tsv OUT.json: rebuilds the ad unit asset from its two unit lists.
#include <iostream>

#include "ads/ads_authoring.h"

int main(int argc, char** argv) {
    return quorl::runAdsDataTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
