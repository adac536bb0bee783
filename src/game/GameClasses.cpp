#include "game/GameClasses.h"

#include "game/BackSoundSpeaker.h"
#include "game/BasicBar.h"
#include "game/BasicDoneBar.h"
#include "game/BasicMC.h"
#include "game/ColorBar.h"
#include "game/ControlBar.h"
#include "game/Main.h"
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
    Library::bind<HouseBar>("HouseBar");
    Library::bind<FurnitureBar>("FurnitureBar");
    Library::bind<ChairBar>("ChairBar");
    Library::bind<WindowBar>("WindowBar");
    Library::bind<LightBar>("LightBar");
    Library::bind<DeronBar>("DeronBar");
    Library::bind<HouseBar2>("HouseBar2");
    Library::bind<FurnitureBar2>("FurnitureBar2");
    Library::bind<ChairBar2>("ChairBar2");
    Library::bind<WindowBar2>("WindowBar2");
    Library::bind<LightBar2>("LightBar2");
    Library::bind<DeronBar2>("DeronBar2");
    Library::bind<Mc1>("Mc1");
    Library::bind<Mc2>("Mc2");
    Library::bind<ControlBar>("ControlBar");
    Library::bind<ColorBar>("ColorBar");
}

}  // namespace game
