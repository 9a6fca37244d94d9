#pragma once

#include <deque>
#include <string>
#include <vector>

#include "services/ads/ad_network.hpp"

namespace Zephyrcraft {

// An ad network for tests: it records every call and answers from settings; the test raises any
// notification in any order through events().
class ScriptedAdNetwork : public AdNetwork {
public:
    // Every call, in order: "Init:<key>", "SetConsent:True", "LoadBanner", "ShowInterstitial" ...
    std::vector<std::string> calls;
    // What IsInterstitialReady answers; queued answers are used first, one per question.
    bool interstitialReady = false;
    std::deque<bool> interstitialReadyAnswers;
    bool rewardedAvailable = false;
    // The multiplier the last rewarded video was shown with.
    int rewardedMultiplier = 0;

    void Init(const std::string& appKey) override { calls.push_back("Init:" + appKey); }
    void SetConsent(bool consent) override { calls.push_back(std::string("SetConsent:") + (consent ? "True" : "False")); }
    void LoadBanner() override { calls.push_back("LoadBanner"); }
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool IsInterstitialReady() override {
        calls.push_back("IsInterstitialReady");
        if (interstitialReadyAnswers.empty()) return interstitialReady;
        bool answer = interstitialReadyAnswers.front();
        interstitialReadyAnswers.pop_front();
        return answer;
    }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(int multiplier) override {
        calls.push_back("ShowRewardedVideo");
        rewardedMultiplier = multiplier;
    }
    void OnApplicationPause(bool paused) override { calls.push_back(std::string("Pause:") + (paused ? "True" : "False")); }

    // How many recorded calls equal this one.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

}  // namespace Zephyrcraft
