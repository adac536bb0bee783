// The popup controller on its own: popup changes inside command lists, head items, element items,
// missing popups and the fitting of the popup container to the screen.
#include "ConsentFixture.h"
#include "privacy/elements/QuillPopup.h"

using namespace consent_test;
using namespace privacy;

namespace {

class Controller : public ConsentFixture {
protected:
    std::shared_ptr<CtrlEU> c = CtrlEU::create(false);
    Controller() {
        main->addChild(c);
        c->setPosition(640, 384);
    }
    bool has(const std::string& element) { return c->findElement(element) != nullptr; }
    std::shared_ptr<platform::DisplayObject> element(const std::string& name) {
        return std::dynamic_pointer_cast<platform::DisplayObject>(c->findElement(name));
    }
};

}  // namespace

TEST_F(Controller, LaterGotosWinAndEarlierPopupsAreBuiltOnTheWay) {
    c->parse(
        "popup_group:{ start:{ ctrl_go:{onStart:'goto=first; int_after=1; goto=second;'} }"
        " first:{ ctrl_f:{onStart:'int_first=1;'} } second:{ ctrl_s:{onStart:'int_second=1;'} } }");
    EXPECT_EQ(c->getVal("int_first").toText(), "1");   // the first popup was built
    EXPECT_EQ(c->getVal("int_after").toText(), "1");   // commands after a goto still run
    EXPECT_EQ(c->getVal("int_second").toText(), "1");
    EXPECT_TRUE(has("ctrl_s"));
    EXPECT_FALSE(has("ctrl_f"));
    EXPECT_FALSE(has("ctrl_go"));
    EXPECT_EQ(c->curPopUp->numChildren(), 1);
}

// The elements after one whose start changes the popup are still built, into the popup shown
// then; leaving the forms ends the build, so nothing is built over the game.
TEST_F(Controller, APopupChangeDuringABuildDoesNotEndTheElementList) {
    c->parse(
        "popup_group:{ popup_a:{ ctrl_1:{onStart:'goto=popup_b;'} ctrl_2:{onStart:'int_mid=1;'}"
        " ctrl_3:{onStart:'int_late=1;'} } popup_b:{ ctrl_b:{onStart:'int_b=1;'} } }");
    EXPECT_EQ(c->getVal("int_b").toText(), "1");
    EXPECT_EQ(c->getVal("int_mid").toText(), "1");
    EXPECT_EQ(c->getVal("int_late").toText(), "1");
    EXPECT_TRUE(has("ctrl_b"));
    EXPECT_TRUE(has("ctrl_3"));
    EXPECT_FALSE(has("ctrl_1"));
    EXPECT_TRUE(c->showingPopup());

    c->parse("popup_group:{ popup_a:{ ctrl_1:{onStart:'goto=game;'} btn_late:{onStart:'int_gone=1;'} } }");
    EXPECT_FALSE(c->showingPopup());
    EXPECT_EQ(c->getVal("int_gone").toText(), "null");
    EXPECT_EQ(c->curPopUp->numChildren(), 0);
}

TEST_F(Controller, HeadAndElementItems) {
    c->parse("btnMainConsent.scaleX:'0', onStart:'btnMainConsent=1;'");
    EXPECT_EQ(c->btnMainConsent->scaleX(), 1);
    EXPECT_EQ(c->getVal("int_btn_consent").toText(), "1");
    c->parse("btnMainConsent.scaleX:'0'");  // the head item hides it and leaves the variable alone
    EXPECT_EQ(c->btnMainConsent->scaleX(), 0);
    EXPECT_EQ(c->getVal("int_btn_consent").toText(), "1");

    log.lines.clear();
    c->parse(
        "popup_group:{ p:{ btn_a:{visible:''} btn_b:{visible:'0'} btn_c:{visible:'false'} ctrl_d:{frameS:'2', x:'5'}"
        " ctrl_e:{'12'} bad:{x:'1'} zzz_f:{x:'1'} } }");
    EXPECT_FALSE(element("btn_a")->visible());  // only an empty value is false
    EXPECT_TRUE(element("btn_b")->visible());
    EXPECT_TRUE(element("btn_c")->visible());
    EXPECT_TRUE(log.contains("\t!!!\t[CtrlEU]:no parameter in element 'ctrl_d'->frameS"));
    EXPECT_EQ(element("ctrl_d")->x(), 5);  // the element's next item follows
    EXPECT_TRUE(log.contains("\t!!!\t[CtrlEU]:no parameter in element 'ctrl_e'->"));
    EXPECT_FALSE(has("bad"));  // no kind: no element
    EXPECT_FALSE(has("zzz_f"));
}

TEST_F(Controller, MissingPopupsAreLoggedAndNeverStrandThePlayer) {
    int closed = 0;
    facade().allFormsClosedFun = [&] { ++closed; };
    c->parse("popup_group:{ p:{ btn_a:{onPress:'goto=nowhere;'} } }");
    press("btn_a");
    EXPECT_TRUE(log.contains("\t!!!\t[CtrlEU]:findBody >> no key in arr nowhere"));
    EXPECT_TRUE(has("btn_a"));  // the shown popup stays
    EXPECT_EQ(closed, 0);
    press("btn_a");
    c->gotoPopup("game");
    EXPECT_EQ(closed, 1);
    c->gotoPopup("popup_parents_flag");  // the settings entry of a script that has none
    EXPECT_EQ(closed, 2);                // back to the game rather than an empty cover
    EXPECT_FALSE(c->showingPopup());
    EXPECT_EQ(c->_bgShadow->parent(), nullptr);

    // A popup that is there but empty: the forms close, and the log says why.
    log.lines.clear();
    c->parse("popup_group:{ p:{ btn_a:{onPress:'goto=hollow;'} } hollow:{ } }");
    ASSERT_TRUE(c->showingPopup());
    press("btn_a");
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(c->showingPopup());
    EXPECT_FALSE(has("btn_a"));
    EXPECT_EQ(c->curPopUp->numChildren(), 0);
    EXPECT_TRUE(log.contains("\t!!!\t[CtrlEU]:popup hollow has no elements: the forms close"));
    EXPECT_FALSE(log.contains("no key in arr hollow"));
}

TEST_F(Controller, ContainerIsFittedToTheScreenAtEveryParse) {
    stage->fullScreenWidth = 1920;
    stage->fullScreenHeight = 1080;
    facade().popupSize = 1.19;
    c->aspectStageWH = 1280.0 / 768.0;
    c->parse("onStart:'int_a=1;'");
    EXPECT_NEAR(c->curPopUp->scaleY(), 1.19, 1e-9);
    EXPECT_NEAR(c->curPopUp->scaleX(), 1.115625, 1e-9);
    c->parse("onStart:'int_a=1;'");
    EXPECT_NEAR(c->curPopUp->scaleY(), 1.4161, 1e-9);
}
