#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace dash {
namespace {

TEST(InputTest, PressIsDownForOneFrameHeldUntilReleasedAndForgottenByTheNextEngine) {
    {
        Engine engine;
        Input::PressKey(Key::R);
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(Input::GetKeyDown(Key::R));
        EXPECT_TRUE(Input::GetKey(Key::R));
        engine.RunFrame(1.0 / 60);
        EXPECT_FALSE(Input::GetKeyDown(Key::R));
        EXPECT_TRUE(Input::GetKey(Key::R));
    }
    Engine next;
    next.System<InputSystem>();
    next.RunFrame(1.0 / 60);
    EXPECT_FALSE(Input::GetKey(Key::R));
}

}  // namespace
}  // namespace dash
