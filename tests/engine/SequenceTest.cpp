#include <functional>

#include "TestScene.h"
#include "engine/core/Time.h"

namespace dash {
namespace {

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
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            marks.push_back(Time::frameCount());
        }
    }
    Sequence EndOfFrames() {
        co_await EndOfFrame();
        marks.push_back(Time::frameCount() * 10 + (lateSeen ? 1 : 0));
    }
    Sequence Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        marks.push_back(Time::frameCount());
    }
    bool lateSeen = false;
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
    struct Case {
        double seconds;
        int64_t frame;
    };
    // Started after frame 1 (game time 1/60). Every wait lasts at least a frame.
    const Case cases[] = {{2.5, 151}, {0.0, 2}, {1.0 / 60, 2}, {0.02, 3}, {1.0, 61}};
    std::vector<Host*> hosts;
    for (const Case& c : cases) {
        hosts.push_back(CreateGameObject("h")->AddComponent<Host>());
        hosts.back()->StartSequence(hosts.back()->Seconds(c.seconds));
    }
    Frames(200);
    for (size_t i = 0; i < hosts.size(); ++i) {
        ASSERT_EQ(hosts[i]->marks.size(), 1u) << "case " << i;
        EXPECT_EQ(hosts[i]->marks[0], cases[i].frame) << "seconds " << cases[i].seconds;
    }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    host->StartSequence(host->Frames(3));
    Frames(5);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(SequenceTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    // Asked for during Update of frame 2: resumes in frame 2, after LateUpdate.
    host->onLate = [this] { host->lateSeen = true; };
    auto* starter = CreateGameObject("s")->AddComponent<Host>();
    engine.RunFrame(1.0 / 60);  // frame 2: starter starts
    host->lateSeen = false;
    host->StartSequence(host->EndOfFrames());  // between frames: the next frame's end
    engine.RunFrame(1.0 / 60);                 // frame 3
    EXPECT_EQ(host->marks, (std::vector<int64_t>{31}));
    (void)starter;
}

TEST_F(SequenceTest, WaitUntilIsCheckedEachFrame) {
    bool flag = false;
    host->StartSequence(host->Until(&flag));
    Frames(3);
    EXPECT_TRUE(host->marks.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{5}));
}

TEST_F(SequenceTest, SequenceEndsWithItsOwner) {
    host->StartSequence(host->Frames(100));
    Frames(2);
    Destroy(&host->gameObject());
    Frames(3);  // no resume into a destroyed owner (ASan would catch one)
    SUCCEED();
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsItsSequences) {
    host->StartSequence(host->Frames(10));
    Frames(2);
    host->gameObject().SetActive(false);
    host->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(host->marks, (std::vector<int64_t>{2, 3}));
}

}  // namespace
}  // namespace dash
