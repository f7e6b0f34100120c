/*
 * Checks in which frame, and in which order, coroutine sequences wake. Host, Ticker and small
 * components local to the tests run sequences that record a frame number or a name, and the tests
 * compare the record with a list worked out beforehand. StartSequence runs the body at once up to
 * its first wait; the later steps happen inside the engine's frames. SetUp has already run frame
 * 1, so the first frame a test runs is frame 2, and a sequence started directly in a test body
 * begins between two frames.
 */
#include <functional>
#include <utility>

#include "TestScene.h"
#include "engine/core/Time.h"

namespace dash {
namespace {

// The sequences append to marks after a wait, so a test can read both how often and when they
// woke.
class Host : public Component {
public:
    std::vector<int64_t> marks;
    std::function<void()> onLate;
    void LateUpdate() override {
        if (onLate) onLate();
    }
    Sequence Seconds(double s) {
        co_await WaitForSeconds(s);
        marks.push_back(Time::frameCount());
    }
    // Not the fixture's function of the same name, which runs the engine: this is a coroutine that
    // wakes n times and marks each waking. With n = 0 it ends without waiting.
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            marks.push_back(Time::frameCount());
        }
    }
    Sequence EndOfFrames() {
        co_await EndOfFrame();
        // Packs two facts into one number: the frame times ten, plus 1 if lateSeen was set by
        // then. 31 is frame 3 after LateUpdate, 30 would be frame 3 before it.
        marks.push_back(Time::frameCount() * 10 + (lateSeen ? 1 : 0));
    }
    // Takes a pointer so that the condition sees later changes of the flag; the bool must outlive
    // the sequence.
    Sequence Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        marks.push_back(Time::frameCount());
    }
    bool lateSeen = false;
};

// Logs its name from its sequences; Order is its class's execution order.
template <int Order>
class Ticker : public Component {
public:
    Ticker(std::string id, std::vector<std::string>* log) : id_(std::move(id)), log_(log) {}
    int ExecutionOrder() const override { return Order; }
    // Has no end of its own: it runs until it is stopped or its owner goes.
    Sequence EveryFrame() {
        for (;;) {
            co_await NextFrame();
            log_->push_back(id_);
        }
    }
    Sequence AtFrameEnd() {
        co_await EndOfFrame();
        log_->push_back(id_);
    }

private:
    std::string id_;
    // Owned by the test and shared by its tickers, so the order of the entries is the order in
    // which they woke.
    std::vector<std::string>* log_;
};

class SequenceTest : public test::SceneTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        host = CreateGameObject("host")->AddComponent<Host>();
        engine.RunFrame(1.0 / 60);  // frame 1
    }
};

TEST_F(SequenceTest, WaitForSecondsResumesOnTheFrameTheTimeIsReached) {
    // A wait ends on the first frame whose time reaches the start time plus the wait. For 0.02
    // that is 0.0167 + 0.02 = 0.0367: frame 2 is at 0.0333, too early, and frame 3 at 0.05. For
    // 2.5 it is 150 frames after frame 1, so 151.
    struct Case {
        double seconds;
        int64_t frame;
    };
    // Started after frame 1 (game time 1/60). Every wait lasts at least a frame.
    const Case cases[] = {{2.5, 151}, {0.0, 2}, {1.0 / 60, 2}, {0.02, 3}, {1.0, 61}};
    std::vector<Host*> hosts;
    for (const Case& c : cases) {
        // One host per case lets the waits run side by side in the same frames, with one mark
        // expected in each.
        hosts.push_back(CreateGameObject("h")->AddComponent<Host>());
        hosts.back()->StartSequence(hosts.back()->Seconds(c.seconds));
    }
    // Frames 2..201, well past the latest wake at 151.
    Frames(200);
    for (size_t i = 0; i < hosts.size(); ++i) {
        ASSERT_EQ(hosts[i]->marks.size(), 1u) << "case " << i;
        EXPECT_EQ(hosts[i]->marks[0], cases[i].frame) << "seconds " << cases[i].seconds;
    }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    host->StartSequence(host->Frames(3));
    // Frames 2..6, two more than the sequence needs, so a wake after its end would show up.
    Frames(5);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(SequenceTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    // Asked for during Update: this frame's end, after LateUpdate.
    struct Starter : Component {
        Host* host = nullptr;
        void Update() override {
            // Limited to one frame, or each Update would start another sequence.
            if (host && Time::frameCount() == 3) host->StartSequence(host->EndOfFrames());
        }
    };
    // Assigned on every LateUpdate, so it is true only from frame 3's LateUpdate until frame 4's.
    // Waking too early in frame 3 would give 30, and waking at the end of frame 4 would give 40.
    host->onLate = [this] { host->lateSeen = Time::frameCount() == 3; };
    CreateGameObject("s")->AddComponent<Starter>()->host = host;
    Frames(3);  // frames 2..4
    EXPECT_EQ(host->marks, (std::vector<int64_t>{31}));
}

TEST_F(SequenceTest, EndOfFrameAskedBetweenFramesWaitsForTheNextFrameEnd) {
    // The end of frame 1 has passed, so the wait is for the end of frame 2: 2 * 10 + 1 = 21.
    host->StartSequence(host->EndOfFrames());  // after frame 1
    host->onLate = [this] { host->lateSeen = true; };
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{21}));
}

TEST_F(SequenceTest, WaitUntilIsCheckedEachFrame) {
    bool flag = false;
    host->StartSequence(host->Until(&flag));
    // Frames 2..4 check the condition and find it false; the flag is then set between frames, so
    // frame 5 is the first to see it.
    Frames(3);
    EXPECT_TRUE(host->marks.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{5}));
}

TEST_F(SequenceTest, SequenceEndsWithItsOwner) {
    int steps = 0;
    struct Counter : Component {
        Sequence Count(int* steps) {
            for (;;) {
                ++*steps;
                co_await NextFrame();
            }
        }
    };
    auto* c = CreateGameObject("c")->AddComponent<Counter>();
    // The count is 1 as soon as this returns, since the body runs up to its first wait. Frames 2
    // and 3 add one each, which makes 3.
    c->StartSequence(c->Count(&steps));
    Frames(2);
    EXPECT_EQ(steps, 3);
    Destroy(&c->gameObject());
    Frames(1);  // the frame's resume still runs; the owner goes at its end
    Frames(3);
    EXPECT_EQ(steps, 4);
}

TEST_F(SequenceTest, SequenceMaySwitchOffOrDestroyItsOwnObject) {
    // Each sequence takes away what it runs on in the middle of a step. The step still goes on to
    // its next co_await, but that wait is not resumed, so "never" must stay out of the trace.
    struct SelfStopper : Component {
        std::vector<std::string> trace;
        Sequence HideThenStop() {
            trace.push_back("waiting");
            co_await NextFrame();
            gameObject().SetActive(false);
            trace.push_back("after SetActive");  // the running step finishes
            co_await NextFrame();
            trace.push_back("never");
        }
        Sequence DestroyThenStop() {
            co_await NextFrame();
            Destroy(this);
            trace.push_back("after Destroy");
            co_await NextFrame();
            trace.push_back("never");
        }
    };
    auto* a = CreateGameObject("a")->AddComponent<SelfStopper>();
    auto* b = CreateGameObject("b")->AddComponent<SelfStopper>();
    a->StartSequence(a->HideThenStop());
    b->StartSequence(b->DestroyThenStop());
    Frames(4);
    EXPECT_EQ(a->trace, (std::vector<std::string>{"waiting", "after SetActive"}));
    EXPECT_FALSE(a->hasSequences());
    EXPECT_EQ(b->trace, (std::vector<std::string>{"after Destroy"}));
    a->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(a->trace.size(), 2u);  // stopped sequences do not come back
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsItsSequences) {
    host->StartSequence(host->Frames(10));
    Frames(2);
    host->gameObject().SetActive(false);
    // Switched back on before a frame runs, so it is SetActive(false) itself that must stop the
    // sequence, not a later frame that finds the object inactive.
    host->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{2, 3}));
}

TEST_F(SequenceTest, WaitBegunDuringUpdateLastsUntilTheNextFrame) {
    // Each wait would be over at once; begun in frame 3's Update, it must not end in
    // frame 3's own sequence step.
    static const bool kAlways = true;
    struct Case {
        const char* name;
        // Begins one kind of wait on the given host; called from an Update in frame 3.
        std::function<Sequence(Host&)> start;
    };
    const Case cases[] = {
        {"NextFrame", [](Host& h) { return h.Frames(1); }},
        {"WaitForSeconds(0)", [](Host& h) { return h.Seconds(0); }},
        {"WaitUntil(true)", [](Host& h) { return h.Until(&kAlways); }},
    };
    struct Starter : Component {
        std::function<void()> atFrame3;
        void Update() override {
            if (Time::frameCount() == 3) atFrame3();
        }
    };
    std::vector<Host*> hosts;
    for (const Case& c : cases) hosts.push_back(CreateGameObject(c.name)->AddComponent<Host>());
    // Holds the local lists by reference, which works because they live until the frames below
    // have run.
    CreateGameObject("starter")->AddComponent<Starter>()->atFrame3 = [&] {
        for (size_t i = 0; i < hosts.size(); ++i)
            hosts[i]->StartSequence(cases[i].start(*hosts[i]));
    };
    Frames(4);  // frames 2..5
    for (size_t i = 0; i < hosts.size(); ++i)
        EXPECT_EQ(hosts[i]->marks, (std::vector<int64_t>{4})) << cases[i].name;
}

TEST_F(SequenceTest, ComponentIsResumedAgainWhenItStartsASequenceAfterItsLastOneEnded) {
    host->StartSequence(host->Frames(1));
    Frames(2);  // frames 2..3: it ends in frame 2
    // The host had no sequence left in frame 3, so this start must put it back among the
    // components that are resumed. It wakes in frames 4 and 5, and frame 6 adds nothing.
    host->StartSequence(host->Frames(2));
    Frames(3);  // frames 4..6
    EXPECT_EQ(host->marks, (std::vector<int64_t>{2, 4, 5}));
}

TEST_F(SequenceTest, SequencesResumeInExecutionOrderThenCreationOrder) {
    std::vector<std::string> log;
    // The class orders are 5, -5, 0 and 0. The lower order wakes first, and the tie between "mid"
    // and "mid2" goes to the one made first.
    auto* late = CreateGameObject("late")->AddComponent<Ticker<5>>("late", &log);
    auto* early = CreateGameObject("early")->AddComponent<Ticker<-5>>("early", &log);
    auto* mid = CreateGameObject("mid")->AddComponent<Ticker<0>>("mid", &log);
    auto* mid2 = CreateGameObject("mid2")->AddComponent<Ticker<0>>("mid2", &log);
    const std::vector<std::string> inOrder = {"early", "mid", "mid2", "late"};
    // Started before their first frame, in creation order ...
    late->StartSequence(late->EveryFrame());
    early->StartSequence(early->EveryFrame());
    mid->StartSequence(mid->EveryFrame());
    mid2->StartSequence(mid2->EveryFrame());
    Frames(1);
    EXPECT_EQ(log, inOrder);
    // ... and, asked for in the reverse order during a later frame's Update, at
    // that frame's end.
    for (Component* c : std::vector<Component*>{late, early, mid, mid2}) c->StopAllSequences();
    Frames(1);
    struct Asker : Component {
        std::function<void()> once;
        // Empties the callback as it calls it, so it serves one Update; the test runs a single
        // frame after adding this component.
        void Update() override { std::exchange(once, nullptr)(); }
    };
    CreateGameObject("asker")->AddComponent<Asker>()->once = [&] {
        // This order of asking matches neither the expected order nor the order of creation, so
        // the result cannot come from it by chance.
        mid2->StartSequence(mid2->AtFrameEnd());
        mid->StartSequence(mid->AtFrameEnd());
        early->StartSequence(early->AtFrameEnd());
        late->StartSequence(late->AtFrameEnd());
    };
    log.clear();
    Frames(1);
    EXPECT_EQ(log, inOrder);
}

TEST_F(SequenceTest, ComponentMadeThisFrameResumesAfterTheOthersUntilTheNextStartStep) {
    std::vector<std::string> log;
    auto* old = CreateGameObject("old")->AddComponent<Ticker<0>>("old", &log);
    // Set inside frame 3, so it can be used only after the frames below have run.
    Ticker<-10>* made = nullptr;
    struct Maker : Component {
        std::function<void()> atFrame3;
        void Update() override {
            if (Time::frameCount() == 3) atFrame3();
        }
    };
    CreateGameObject("maker")->AddComponent<Maker>()->atFrame3 = [&] {
        made = CreateGameObject("made")->AddComponent<Ticker<-10>>("made", &log);
        // Started before "old" and with the lower order -10, yet expected after it: made in the
        // middle of frame 3, it has not been sorted in by its order.
        made->StartSequence(made->AtFrameEnd());
        old->StartSequence(old->AtFrameEnd());
    };
    Frames(2);  // frames 2..3: the end of frame 3 resumes both
    EXPECT_EQ(log, (std::vector<std::string>{"old", "made"}));
    made->StartSequence(made->EveryFrame());
    old->StartSequence(old->EveryFrame());
    log.clear();
    Frames(1);  // frame 4 has started "made": its class order counts now
    EXPECT_EQ(log, (std::vector<std::string>{"made", "old"}));
}

}  // namespace
}  // namespace dash
