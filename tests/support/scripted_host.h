#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/groups.h"
#include "engine/host.h"

namespace sortwick::test {

// A host whose answers are scripted and whose every call is recorded, so that a whole
// pass runs headless in a test.
class ScriptedHost : public engine::Host {
public:
    struct Error {
        int number = 0;
        std::string description;
    };

    common::GroupList groupList;
    // Answers to the clash questions, taken from the front; an empty queue answers Closed.
    std::deque<engine::Choice> answers;

    std::vector<std::string> questions;
    std::vector<std::vector<std::string>> buttons;  // the three captions of each question
    std::vector<std::string> captions;              // every text given to the status line
    std::vector<Error> errors;
    int yields = 0;
    int timerStops = 0;
    int timerStarts = 0;

    // Run inside every yield and every question, as the window's events would be.
    std::function<void()> onYield;
    std::function<void()> onAsk;

    void yield() override {
        ++yields;
        if (onYield) {
            onYield();
        }
    }
    void setInfo(const std::string& text) override { captions.push_back(text); }
    engine::Choice askChoice(const std::string& question, const std::string& caption0,
                             const std::string& caption1, const std::string& caption2) override {
        questions.push_back(question);
        buttons.push_back({caption0, caption1, caption2});
        if (onAsk) {
            onAsk();
        }
        if (answers.empty()) {
            return engine::Choice::Closed;
        }
        engine::Choice answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showError(int number, const std::string& description) override {
        errors.push_back({number, description});
    }
    void stopTimer() override { ++timerStops; }
    void startTimer() override { ++timerStarts; }
    const common::GroupList& groups() const override { return groupList; }
};

}  // namespace sortwick::test
