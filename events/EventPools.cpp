#include "events/EventPools.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/RewardGoodsGo.h"
#include "framework/ui/UIStyle.h"

namespace eventpools {

bool Register(eng::Object* dialog, bool& registered, const std::vector<PoolData>& pools) {
    if (registered) return true;
    if (!dialog || !PoolManager::Instance()) return false;
    registered = true;
    eng::Object* holder = eng::CreateUIObject("EventPools", dialog);
    holder->SetActive(false);
    auto* reg = holder->AddComponent<PoolRegister>();
    reg->poolData = pools;
    holder->SetActive(true);
    return true;
}

eng::Object* BuildRewardCellTemplate() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("RewardCell", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({120, 120});
    auto* cell = t->AddComponent<RewardGoodsGo>();
    eng::Object* bg = Fill(t, "Bg");
    cell->ImageBg = eng::Ref<eng::Image>(AddImage(bg, kSky, "card_bg_blue"));
    cell->blueImg = UISprite("card_bg_blue");
    cell->purpleImg = UISprite("card_bg_purple");
    cell->blackImg = UISprite("card_bg_black");
    eng::Object* icon = Place(t, "Icon", {0.5f, 0.5f}, {0, 8}, {90, 90});
    cell->ItemImage = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    cell->ItemCount = eng::Ref<eng::Text>(Label(t, "Count", "", {0.5f, 0}, {0, 16}, {120, 36}, 28, kWhite,
                                                eng::TextAnchor::MiddleCenter, true));
    eng::Object* mark = Place(t, "Mark", {1, 1}, {-18, -18}, {44, 44});
    AddImage(mark, kGreen, "icon_check");
    mark->SetActive(false);
    cell->Mark = eng::Ref<eng::Object>(mark);
    return t;
}

}  // namespace eventpools
