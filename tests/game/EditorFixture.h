#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/GameClasses.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"

// A fresh application context with a stage and a root clip, the game's classes bound, and a small
// library made in the test (rectangles only, no artwork files).
class EditorFixture : public ::testing::Test {
protected:
    EditorFixture() {
        ctx.set<platform::Stage>(stage);
        game::registerGameClasses();
        root->name = "main";
        stage->addChild(root);
    }

    void frames(int n) {
        ctx.runFrames(n);
    }
    void click(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    void clickCentre(const platform::DisplayObject& o) {
        auto b = o.getBounds(stage.get());
        click(b.x + b.width / 2, b.y + b.height / 2);
    }
    void addManifest(const char* json) { platform::Library::current().addManifest(platform::Json::parse(json), "test"); }

    platform::Context ctx;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
    std::shared_ptr<platform::MovieClip> root = std::make_shared<platform::MovieClip>();
};
