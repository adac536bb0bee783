#include "game/GameClasses.h"

#include "game/BackSoundSpeaker.h"
#include "game/BasicBar.h"
#include "game/BasicDoneBar.h"
#include "game/BasicMC.h"
#include "game/ColorBar.h"
#include "game/ControlBar.h"
#include "game/ForgetEverything.h"
#include "game/LeaveUi.h"
#include "game/Main.h"
#include "game/ResetAsk.h"
#include "game/SelectBar.h"
#include "game/TimelineClips.h"
#include "platform/assets/Library.h"

namespace game {

void registerGameClasses() {
    using platform::Library;
    Library::bind<Main>("Main");
    Library::bind<TitleClip>("片头_312");
    Library::bind<PrivacyTxtMc>("privacyTxtMc_323");
    Library::bind<TransitionClip>("切换动画_326");
    Library::bind<BackSoundSpeaker>("BackSoundSpeaker");
    Library::bind<SelectBar>("SelectBar");
    Library::bind<BasicDoneBar1>("BasicDoneBar1");
    Library::bind<BasicDoneBar2>("BasicDoneBar2");
    for (const char* bar : {"HouseBar", "FurnitureBar", "ChairBar", "WindowBar", "LightBar", "DeronBar", "HouseBar2",
                            "FurnitureBar2", "ChairBar2", "WindowBar2", "LightBar2", "DeronBar2"})
        Library::bind<BasicBar>(bar);
    Library::bind<Mc1>("Mc1");
    Library::bind<Mc2>("Mc2");
    Library::bind<ControlBar>("ControlBar");
    Library::bind<ColorBar>("ColorBar");
    Library::bind<LeaveUi>("LeaveUi");
    Library::bind<ForgetAsk>("ForgetAsk");
    Library::bind<ResetAsk>("ResetAsk");
}

}  // namespace game
