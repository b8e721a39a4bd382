#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/pass_observer.h"

namespace sortwick::test {

// An observer whose answers are scripted and which records everything a pass tells it, so
// that a whole pass runs headless in a test.
class ScriptedObserver : public engine::PassObserver, public engine::ClashQuestion {
public:
    // Answers to the clashes, taken from the front; an empty queue answers Closed.
    std::deque<engine::ClashAnswer> answers;

    std::vector<engine::PassKind> started;
    std::vector<std::string> scanned;  // every folder the scan listed, in order
    std::vector<engine::Clash> clashes;
    std::vector<engine::FolderError> errors;
    std::vector<engine::PassSummary> finished;
    std::vector<engine::Operation> operations;  // every file operation, in order

    // Run inside every report of a folder and every clash, as other programs would act
    // while a pass runs.
    std::function<void()> onScan;
    std::function<void()> onAsk;

    void passStarted(engine::PassKind kind) override { started.push_back(kind); }
    void scanning(const std::string& folder) override {
        scanned.push_back(folder);
        if (onScan) {
            onScan();
        }
    }
    engine::ClashAnswer askClash(const engine::Clash& clash) override {
        clashes.push_back(clash);
        if (onAsk) {
            onAsk();
        }
        if (answers.empty()) {
            return engine::ClashAnswer::Closed;
        }
        const engine::ClashAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void folderError(const engine::FolderError& error) override { errors.push_back(error); }
    void passFinished(const engine::PassSummary& summary) override { finished.push_back(summary); }
    void operationDone(const engine::Operation& operation) override {
        operations.push_back(operation);
    }
};

}  // namespace sortwick::test
