// The popup elements' states: keypad, presets, year wheel, parents' task, pictures and texts.
#include "ConsentFixture.h"

#include <set>

#include "platform/display/MouseEvent.h"
#include "privacy/elements/GM.h"
#include "privacy/elements/PopupSupport.h"
#include "privacy/elements/QuillAgeBtns.h"
#include "privacy/elements/QuillButton.h"
#include "privacy/elements/QuillScroll.h"

using namespace consent_test;
using namespace privacy;

namespace {

// Builds popup elements from small scripts through a real controller, then works them with
// presses, drags and frame steps and reads their state back. The helper show parses a script with
// a single popup and returns the element cast to its type, so a test has to check the pointer
// before using it. Presses sent by down go straight to a named child, while pointer calls on the
// stage go by position. The controller, the stage, the log and a current year fixed at 2030 are
// shared by the steps within a test.
class Elements : public ConsentFixture {
protected:
    std::shared_ptr<CtrlEU> c;
    Elements() {
        // The year wheel counts back from this year, so every expected year below rests on it:
        // 2030 - 18 = 2012.
        setCurrentYearForTests(2030);
        c = CtrlEU::create(false);
        main->addChild(c);
        c->setPosition(640, 384);
    }
    // The year is set through a free function and not held by the fixture, so it is reset here to
    // keep 2030 out of later tests.
    ~Elements() override { setCurrentYearForTests(0); }
    template <class T>
    std::shared_ptr<T> show(const std::string& popupBody, const std::string& name) {
        c->parse("popup_group:{ p:{ " + popupBody + " } }");
        // Null both when the element was not built and when it is of another type, which the tests
        // catch with their first ASSERT.
        return std::dynamic_pointer_cast<T>(c->findElement(name));
    }
    void down(platform::DisplayObjectContainer& box, const std::string& child) {
        auto b = box.getChildByName(child);
        // A failed ASSERT leaves only this helper, and the calling test runs on; the return here
        // keeps a missing child from being dereferenced.
        ASSERT_TRUE(b) << child;
        platform::MouseEvent e(platform::MouseEvent::MOUSE_DOWN, true, 0, 0, true);
        b->dispatchEvent(e);
    }
    std::string shown(platform::DisplayObjectContainer& box, const std::string& field) {
        return textChild(box, field)->text();
    }
};

}  // namespace

TEST_F(Elements, KeypadTypesAtMostTwoDigits) {
    auto k = show<QuillAge9Btn>("agebtns9_a:{}", "agebtns9_a");
    ASSERT_TRUE(k && k->mc);
    EXPECT_EQ(k->userAge(), 0);
    EXPECT_EQ(k->correctValue, 0);
    EXPECT_EQ(shown(*k->mc, "txt_age"), "");
    down(*k->mc, "b0");
    EXPECT_EQ(k->correctValue, 0);  // 0 is no age: shown red
    EXPECT_EQ(textChild(*k->mc, "txt_age")->defaultTextFormat().color, 0xFF0000u);
    // The 0 typed before holds one of the two places, so 7 makes "07", which reads as age 7, and
    // the 3 finds no place left.
    down(*k->mc, "b7");
    down(*k->mc, "b3");  // a third digit is ignored
    EXPECT_EQ(shown(*k->mc, "txt_age"), "07");
    EXPECT_EQ(k->userAge(), 7);
    EXPECT_EQ(k->correctValue, 1);
    down(*k->mc, "bb");
    down(*k->mc, "bb");
    down(*k->mc, "bb");  // backspace on an empty display does nothing
    EXPECT_EQ(k->userAge(), 0);
    EXPECT_EQ(shown(*k->mc, "txt_age"), "");
}

TEST_F(Elements, PresetsShowEighteenPlusAndClearWholly) {
    auto p = show<QuillAge20Btn>("agebtns20_a:{}", "agebtns20_a");
    ASSERT_TRUE(p && p->mc);
    // A preset button is a container with its own "txt" label, apart from the "txt_age" display of
    // the whole element.
    auto b1 = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(p->mc->getChildByName("b1"));
    EXPECT_EQ(shown(*b1, "txt"), "18+");
    down(*p->mc, "b1");
    EXPECT_EQ(p->userAge(), 18);
    EXPECT_EQ(p->correctValue, 1);
    EXPECT_EQ(shown(*p->mc, "txt_age"), "18+");
    // A preset replaces the value where the keypad appends a digit: 18+ gives way to 0 and then to
    // 7, with no clearing in between.
    down(*p->mc, "b19");  // shows 0
    EXPECT_EQ(p->correctValue, 0);
    down(*p->mc, "b12");
    EXPECT_EQ(p->userAge(), 7);
    down(*p->mc, "bb");
    EXPECT_EQ(p->userAge(), 0);
    EXPECT_EQ(shown(*p->mc, "txt_age"), "");
}

TEST_F(Elements, WheelStepsOnPressAndEveryEighthFrameWhileHeld) {
    auto w = show<QuillScroll>("scroll_a:{}", "scroll_a");
    ASSERT_TRUE(w && w->mc);
    EXPECT_EQ(w->userAge(), 18);
    EXPECT_FALSE(w->yearMoved);
    // Until the year is moved, dashes stand between 2012, the year for the default age of 18, and
    // the year after it.
    EXPECT_EQ(shown(*w->mc, "txt"), "2012\n---\n2013\n");
    down(*w->mc, "btnUp");  // the first upward step keeps the year
    EXPECT_EQ(w->yearUser, 2012);
    EXPECT_TRUE(w->yearMoved);
    // The hold has to end before the other button is pressed, or its frames would mix with the
    // count that follows.
    stage->pointerUp(0, 0);
    // The press itself steps once, from 2012 to 2013. After that the held button waits: seven
    // frames change nothing, the eighth gives 2014 and the sixteenth 2015.
    down(*w->mc, "btnDown");
    EXPECT_EQ(w->yearUser, 2013);
    frames(7);
    EXPECT_EQ(w->yearUser, 2013);
    frames(1);
    EXPECT_EQ(w->yearUser, 2014);
    frames(8);
    EXPECT_EQ(w->yearUser, 2015);
    stage->pointerUp(0, 0);  // release anywhere on the stage
    frames(20);
    EXPECT_EQ(w->yearUser, 2015);
    // Setting ageAdult places the wheel anew at the current year minus that age: 2030 - 0 = 2030,
    // and further down 2030 - 13 = 2017.
    w->setProperty("ageAdult", Value("0"));
    EXPECT_EQ(w->yearUser, 2030);
    down(*w->mc, "btnDown");  // never past the current year; the third line stays empty there
    EXPECT_EQ(w->yearUser, 2030);
    EXPECT_EQ(shown(*w->mc, "txt"), "2029\n2030\n\n");
    w->setProperty("ageAdult", Value("13"));
    EXPECT_EQ(w->userAge(), 13);
    // The dashes are back, so a new ageAdult also returns the wheel to its unmoved look.
    EXPECT_EQ(shown(*w->mc, "txt"), "2017\n---\n2018\n");
}

TEST_F(Elements, WheelFollowsADragAndKeepsAddingWhileThePointerIsAway) {
    auto w = show<QuillScroll>("scroll_a:{}", "scroll_a");
    ASSERT_TRUE(w && w->mc);
    // The drag distances below are stage pixels measured against a threshold of 21. They hold only
    // while a pixel of the stage equals a unit of the element, so a scaled popup would make the
    // counts wrong.
    ASSERT_DOUBLE_EQ(w->getBounds(stage.get()).height, w->getBounds(w.get()).height);  // unscaled popup
    auto b = textChild(*w->mc, "txt")->getBounds(stage.get());
    double x = b.x + b.width / 2, y = b.y + b.height / 2;
    stage->pointerDown(x, y);  // drag start on the element
    EXPECT_EQ(w->_press, QuillScroll::DRAGGING);
    stage->pointerMove(x, y - 30);
    frames(1);  // upward past 21: the first step keeps the year shown above the dashes
    EXPECT_EQ(w->yearUser, 2012);
    EXPECT_TRUE(w->yearMoved);
    frames(1);  // the reference moved with the step: the pointer at rest adds nothing
    EXPECT_EQ(w->yearUser, 2012);
    // The reference stands at y - 30 since the last step, so the pointer is now 10 away. That
    // distance is added again at each frame, and the sum passes 21 only at the third: 10, 20, 30.
    stage->pointerMove(x, y - 40);
    frames(2);  // 10 a frame away from the reference: 10, then 20
    EXPECT_EQ(w->yearUser, 2012);
    frames(1);  // 30: one step to the year before
    EXPECT_EQ(w->yearUser, 2011);
    // Measured from the reference at y - 40, this is 60 downward. It is well over twice the
    // threshold, yet one frame makes one step, from 2011 to 2012.
    stage->pointerMove(x, y + 20);
    frames(1);  // downward by 60: later years
    EXPECT_EQ(w->yearUser, 2012);
    stage->pointerUp(x, y + 20);
    // A long move after the release shows that the pointer's position no longer counts.
    stage->pointerMove(x, y - 200);
    frames(5);  // released: idle again
    EXPECT_EQ(w->yearUser, 2012);
    EXPECT_EQ(w->_press, QuillScroll::IDLE);
}

TEST_F(Elements, WheelListensForFramesOnlyWhilePressed) {
    auto w = show<QuillScroll>("scroll_a:{}", "scroll_a");
    ASSERT_TRUE(w && w->mc);
    EXPECT_FALSE(w->hasEventListener(platform::Event::ENTER_FRAME));
    down(*w->mc, "btnDown");
    EXPECT_TRUE(w->hasEventListener(platform::Event::ENTER_FRAME));
    stage->pointerUp(0, 0);
    EXPECT_FALSE(w->hasEventListener(platform::Event::ENTER_FRAME));
    down(*w->mc, "btnDown");  // a second hold steps again
    // Read after the press has made its own step, so the difference checked below comes from the
    // eight held frames alone.
    int year = w->yearUser;
    frames(8);
    EXPECT_EQ(w->yearUser, year + 1);
    stage->pointerUp(0, 0);
    frames(8);
    EXPECT_EQ(w->yearUser, year + 1);
}

// A hold or a drag whose release never comes, because the app left the foreground, ends there: the
// held up button used to turn the wheel back by decades under the resume panel, and a child's
// "Go!" then answered as an old grown-up.
TEST_F(Elements, WheelStopsWhenTheAppLeavesTheForeground) {
    auto w = show<QuillScroll>("scroll_a:{}", "scroll_a");
    ASSERT_TRUE(w && w->mc);
    auto& app = platform::Context::current().app();
    down(*w->mc, "btnUp");
    down(*w->mc, "btnUp");
    ASSERT_EQ(w->_press, QuillScroll::HOLD_UP);
    int year = w->yearUser;
    app.deactivate();
    app.activate();
    frames(200);
    EXPECT_EQ(w->yearUser, year);
    EXPECT_EQ(w->_press, QuillScroll::IDLE);
    down(*w->mc, "btnDown");  // and it turns again at the next press
    EXPECT_EQ(w->yearUser, year + 1);
}

TEST_F(Elements, ParentsTaskWithSeededRandomSource) {
    // A fixed seed makes the task and the order of the answers repeatable from run to run.
    PopupRandom::current().seed(7);
    auto t = show<QuillParentsTask>("prtask_a:{}", "prtask_a");
    ASSERT_TRUE(t && t->mc);
    // Finds a button among b0 to b5 whose number is, or is not, the current result, and gives its
    // name, or "" when there is none. It reads the result at each call, so it has to be asked
    // again before each press.
    auto answer = [&](bool right) -> std::string {
        for (int i = 0; i < 6; ++i) {
            auto b = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(t->mc->getChildByName("b" + std::to_string(i)));
            bool isRight = Value(shown(*b, "txt")).toInt() == t->result;
            if (isRight == right) return "b" + std::to_string(i);
        }
        return "";
    };
    std::string task = shown(*t->mc, "txt_task");
    EXPECT_NE(task.find(" x "), std::string::npos);
    EXPECT_FALSE(t->mc->getChildByName("txt_wrong")->visible());
    std::string wrong = answer(false);
    // An empty name would find no child, so the test stops here instead of failing less clearly in
    // the press.
    ASSERT_FALSE(wrong.empty());
    down(*t->mc, wrong);
    EXPECT_EQ(t->state, 2);
    EXPECT_TRUE(t->mc->getChildByName("txt_wrong")->visible());
    down(*t->mc, answer(true));
    EXPECT_EQ(t->state, 1);
    down(*t->mc, answer(false));  // presses still count after a solved task
    // The right answer in between did not clear the count of wrong presses: errorK is 2 after the
    // first and the third press.
    EXPECT_EQ(t->state, 3);
    EXPECT_EQ(t->errorK, 2);
    // Version 2 poses the task with an unknown X in a subtraction, and the result then has to lie
    // between 11 and 60.
    t->setProperty("version", Value("2"));
    EXPECT_EQ(shown(*t->mc, "txt_X"), "X=?");
    EXPECT_NE(shown(*t->mc, "txt_task").find(" - X = "), std::string::npos);
    EXPECT_GE(t->result, 11);
    EXPECT_LE(t->result, 60);
}

TEST_F(Elements, PictureTintAndRememberedSize) {
    // Each colour byte becomes a multiplier from 0 to 1 with two decimals. For #FF9715, FF is
    // 255/255 = 1, 97 is 151/255 = 0.59 and 15 is 21/255 = 0.08. Text that is no colour gives 0
    // for all three, which is black.
    struct Case {
        const char* color;
        double r, g, b;
    } cases[] = {{"#FFFFFF", 1, 1, 1}, {"#FF9715", 1, 0.59, 0.08}, {"0xFF0000", 1, 0, 0}, {"junk", 0, 0, 0}};
    for (auto& k : cases) {
        auto p = show<QuillPicture>(std::string("pic_a:{width:'200', defPic:'BmpBtnHoney', color:'") + k.color + "'}", "pic_a");
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(p->colorTransform().redMultiplier, k.r) << k.color;
        EXPECT_DOUBLE_EQ(p->colorTransform().greenMultiplier, k.g) << k.color;
        EXPECT_DOUBLE_EQ(p->colorTransform().blueMultiplier, k.b) << k.color;
        EXPECT_DOUBLE_EQ(p->bmp->width(), 200);  // width before defPic is kept
    }
    // An unknown picture name still yields an element, only one without bitmap data, so a script's
    // spelling mistake does not stop the popup.
    auto none = show<QuillPicture>("pic_a:{defPic:'NoSuchPicture', width:'0'}", "pic_a");
    EXPECT_FALSE(none->bmp->bitmapData());
    auto v = show<QuillVector>("vec_a:{defPic:'Nothing'}", "vec_a");
    Value out;
    EXPECT_FALSE(v->getProperty("width", out));  // no clip, no size
}

TEST_F(Elements, ButtonDefaultsAndWholeButtonScaling) {
    auto b = show<QuillButton>("btn_a:{}", "btn_a");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->txt->_txt, "Accept");
    EXPECT_EQ(b->txt->tf->fieldHeight(), 46);
    // The label takes nine tenths of the background's width, measured on the picture itself.
    EXPECT_DOUBLE_EQ(b->txt->tf->fieldWidth(), 0.9 * b->bg->bmp->width());
    b->setProperty("textSize", Value("20"));
    EXPECT_EQ(b->txt->tf->fieldHeight(), 30);
    // The label is centred from the new field height and not the one of 46 before. With a
    // background 60 high this would be 3 + (60 - 30 - 10) / 2 = 13.
    EXPECT_DOUBLE_EQ(b->txt->y(), 3 + (b->bg->bmp->height() - 30 - 10) / 2);
    double w = b->width();
    // Asking for twice the present width has to come out as a scale of 2 on the button, not as a
    // wider background under an unchanged label.
    b->setProperty("width", Value(w * 2));
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);  // the whole button, label and background together
}

TEST_F(Elements, TextLinkGetsItsPressAreaAndFailsAtTheEnd) {
    auto t = show<QuillText>("txt_a:{textSize:'30', width:'600', height:'60', text:'Read <a color=0xFF9715 onPress=[int_link=1;]>this</a> now'}", "txt_a");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tf->text(), "Read this now");
    ASSERT_TRUE(t->btn);
    // The press area lies over the text and is fully transparent, but it still takes presses.
    EXPECT_EQ(t->btn->alpha(), 0);
    EXPECT_GT(t->btn->width(), 0);
    // The pressable picture covers the whole link, not only its first part.
    EXPECT_NEAR(t->btn->bg->getBounds(t.get()).width, t->btn->width(), 0.5);
    platform::MouseEvent e(platform::MouseEvent::MOUSE_DOWN, true, 0, 0, true);
    t->btn->bg->dispatchEvent(e);
    EXPECT_EQ(c->getVal("int_link").toText(), "1");
    // Here the text ends with its link, with nothing after the closing tag, and the text item is
    // logged as a failed one.
    c->parse("popup_group:{ p:{ txt_b:{textSize:'30', text:'Read <a onPress=[int_x=1;]>this</a>'} } }");
    EXPECT_TRUE(log.contains("no parameter in element 'txt_b'->text"));

    // A link that changes the popup, pressed with the pointer: the press still bubbles through the
    // text element of the popup it has just removed.
    c->parse("popup_group:{ p:{ txt_c:{textSize:'30', width:'600', height:'60', text:'Go <a onPress=[goto=q;]>on</a> now'} }"
             " q:{ ctrl_q:{} } }");
    auto link = std::dynamic_pointer_cast<QuillText>(c->findElement("txt_c"));
    ASSERT_TRUE(link && link->btn);
    // This pointer keeps the pressed area alive while its popup is taken down. The text element
    // around it gets no such help, since its last outside pointer is dropped next.
    auto area = link->btn;
    link.reset();  // only the popup holds the text element
    pressObject(*area);
    EXPECT_TRUE(c->findElement("ctrl_q"));
    EXPECT_FALSE(c->findElement("txt_c"));
    frames(1);  // the old popup's elements are let go
}

// A press on any character of a link runs its commands, and a press beside it does not: on the
// line the link stands on, on both lines of a link that wraps, centred, and right to left.
TEST_F(Elements, ALinkIsPressableOnEveryCharacterOnWhateverLineItStands) {
    struct Case {
        const char* name;
        const char* width;
        const char* text;
    } cases[] = {
        {"the sample consent text", "820",
         "This game is free because it shows ads. May the ads fit your interests? Read our "
         "<a color=0xFF9715 underline=1 textSize=30 onPress=[int_link=1;]>privacy policy</a> to learn more."},
        {"a link that wraps", "380", "Please read our <a textSize=30 onPress=[int_link=1;]>privacy policy</a> first."},
        {"a link at the start", "600", "<a textSize=30 onPress=[int_link=1;]>Privacy</a> comes first."},
        {"right to left, wrapping", "120",
         "\u05E9\u05DC\u05D5\u05DD <a textSize=30 onPress=[int_link=1;]>\u05E2\u05D5\u05DC\u05DD "
         "\u05D8\u05D5\u05D1</a> \u05DE\u05D0\u05D5\u05D3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string text = k.text;
        auto t = show<QuillText>("txt_a:{textSize:'30', align:'center', width:'" + std::string(k.width) +
                                     "', height:'200', x:'-410', y:'-170', text:'" + text + "'}",
                                 "txt_a");
        ASSERT_TRUE(t && t->btn);
        // Characters, each as its UTF-8 bytes.
        auto chars = [](const std::string& s) {
            std::vector<std::string> out;
            for (char ch : s)
                if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) out.back() += ch;
                else out.emplace_back(1, ch);
            return out;
        };
        auto shown = chars(t->tf->text());
        int begin = static_cast<int>(chars(text.substr(0, text.find("<a"))).size());
        int end = begin + static_cast<int>(chars(text.substr(text.find('>') + 1, text.find("</a>") - text.find('>') - 1)).size());
        std::set<int> lines;
        for (int i = 0; i < t->tf->length(); ++i) {
            auto box = t->tf->getCharBoundaries(i);
            if (!box || box->width < 2 || shown[i] == " ") continue;
            auto at = t->tf->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
            c->setVal("int_link", Value(0));
            stage->pointerDown(at.x, at.y);
            stage->pointerUp(at.x, at.y);
            bool inLink = i >= begin && i < end;
            EXPECT_EQ(c->getVal("int_link").toInt(), inLink ? 1 : 0) << "character " << i;
            if (inLink) lines.insert(t->tf->getLineIndexOfChar(i));
        }
        if (std::string(k.name).find("wrap") != std::string::npos) {
            EXPECT_EQ(lines.size(), 2u);
        }
    }
}

TEST_F(Elements, ScriptPathsReachTheLibraryClipOfAnElementAsMc) {
    // ctrl_go stands last because elements are built in order and its start commands run during
    // the build, when the elements they name must already exist. The last two commands read a path
    // back into variables, so both directions are covered.
    c->parse(
        "popup_group:{ p:{ agebtns9_k:{} agebtns20_p:{} scroll_w:{} prtask_t:{} vec_v:{defPic:'VecBgBlue'} vec_n:{}"
        " ctrl_go:{onStart:'agebtns9_k.mc.x=7; agebtns20_p.mc.y=6; scroll_w.mc.y=8; prtask_t.mc.alpha=0.5;"
        " vec_v.mc.x=9; int_a=agebtns9_k.mc.x; int_b=scroll_w.mc.y;'} } }");
    auto k = std::dynamic_pointer_cast<QuillAge9Btn>(c->findElement("agebtns9_k"));
    auto p = std::dynamic_pointer_cast<QuillAge20Btn>(c->findElement("agebtns20_p"));
    auto w = std::dynamic_pointer_cast<QuillScroll>(c->findElement("scroll_w"));
    auto t = std::dynamic_pointer_cast<QuillParentsTask>(c->findElement("prtask_t"));
    auto v = std::dynamic_pointer_cast<QuillVector>(c->findElement("vec_v"));
    ASSERT_TRUE(k && k->mc && p && p->mc && w && w->mc && t && t->mc && v && v->mc);
    EXPECT_EQ(k->mc->x(), 7);
    EXPECT_EQ(p->mc->y(), 6);
    EXPECT_EQ(w->mc->y(), 8);
    EXPECT_EQ(t->mc->alpha(), 0.5);
    EXPECT_EQ(v->mc->x(), 9);
    EXPECT_EQ(c->getVal("int_a").toText(), "7");
    EXPECT_EQ(c->getVal("int_b").toText(), "8");

    // Kinds without a clip, and a vector element whose picture is unknown, have no "mc".
    Value out;
    EXPECT_FALSE(c->findElement("ctrl_go")->getProperty("mc", out));
    EXPECT_FALSE(c->findElement("vec_n")->getProperty("mc", out));
    // Run directly, a command list hands its error to the caller. Getting no "mc" above is a plain
    // false, but a path through it is an error.
    EXPECT_THROW(c->parseCmdList("vec_n.mc.x=1;"), ScriptError);
}
