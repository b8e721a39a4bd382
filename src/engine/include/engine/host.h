#pragma once

#include <string>

#include "common/groups.h"

namespace sortwick::engine {

// The answer to a name clash. The numbers of the three buttons are their indexes.
enum class Choice : int {
    Overwrite = 0,
    Rename = 1,
    MoveToErr = 2,
    Closed = -1,  // the question was closed without any button: the file stays
};

// What the sorting engine needs of the window around it. The window implements it;
// tests script it. Every call comes on the thread that runs the pass.
class Host {
public:
    virtual ~Host() = default;

    // Lets the window handle its pending events. Called often during a pass; an
    // implementation may do the real work only every few milliseconds.
    virtual void yield() = 0;

    // Sets the status line (`lblInfo`).
    virtual void setInfo(const std::string& text) = 0;

    // Puts a modal three-choice question (`AskChoice`) and returns the answer.
    virtual Choice askChoice(const std::string& question, const std::string& caption0,
                             const std::string& caption1, const std::string& caption2) = 0;

    // Shows the modal "Unexpected error" box: "Error " + number + " : " + description.
    virtual void showError(int number, const std::string& description) = 0;

    // Stops and starts the one-second timer (`tmrRun`).
    virtual void stopTimer() = 0;
    virtual void startTimer() = 0;

    // The group list as it is now; read afresh for every lookup.
    virtual const common::GroupList& groups() const = 0;
};

}  // namespace sortwick::engine
