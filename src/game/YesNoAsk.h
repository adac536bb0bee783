#pragma once
#include <memory>
#include <string>

#include "game/BasicMC.h"
#include "platform/assets/Library.h"
#include "platform/display/MovieClip.h"

namespace game {

// A question over the whole stage answered in pictures, "yes" or "no" (its symbol's children of
// those names): it fades in on top of its host, and the first answer closes it before it is acted
// on, so a second tap, or a tap on the other answer, finds nothing to answer. Its answers hold it
// only weakly: a question taken away unanswered is simply gone. ResetAsk and ForgetAsk are two.
class YesNoAsk : public platform::MovieClip {
public:
    static constexpr double kFadeInSeconds = 0.2;

protected:
    // Puts a new question of class Q (made from `symbol`, named Q::kName) on top of `host`, unless
    // one of that name shows already; whatever a finger holds is let go where it is. Returns the
    // question shown, or null.
    template <class Q>
    static std::shared_ptr<Q> show(platform::DisplayObjectContainer& host, const std::string& symbol) {
        if (host.getChildByName(Q::kName)) return nullptr;
        if (auto& mc = BasicMC::mc()) mc->letGo();
        auto question = platform::Library::current().createAs<Q>(symbol);
        if (!question) throw platform::LibraryError(symbol + " must be a question answered yes or no");
        question->name = Q::kName;
        host.addChild(question);
        question->fadeIn();
        return question;
    }

    // Makes the children "yes" and "no" answer the question; from constructed().
    void listenForAnswers(const std::string& symbol);
    // The answer, heard once, the question already closed.
    virtual void answered(bool yes) = 0;

private:
    void fadeIn();
    void answer(bool yes);
};

}  // namespace game
