/*
 * Assembles the harbour's objects in code instead of loading them from a scene asset. Small
 * helpers add sprites, labels and children; the template builders use them to make ships, berths
 * and effects, and wire the parts into Ref fields of the components that will drive them. The
 * scene builder then registers the layers, lays down the backdrop, hands the templates to a pool
 * register or to a manager's template field, and creates the managers. Positions are mostly plain
 * world units, and sprites are stacked by their order inside two sorting layers.
 */
#include "harbour/HarbourScene.h"

#include <algorithm>

#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/render/Animating.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolComponent.h"
#include "framework/core/PoolRegister.h"
#include "framework/fx/SceneMotion.h"
#include "framework/fx/Shakers.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/input/HarbourInput.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "harbour/ships/PlaneFlyGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "harbour/ui/GroundItemGo.h"
#include "harbour/ui/GroundUIManager.h"

using eng::Object;
using eng::Ref;
using eng::Vec3;

namespace {

constexpr float kCameraDepth = -100;  // world objects stand 100 units in front of the camera
// World position of the ground object. Children of that object that are placed in world
// coordinates have to subtract it.
const Vec3 kLaunchCentre{0, 4.0f, 0};
// The route's start line, low on the west side of the sea; the finish mirrors it in the east.
const Vec3 kStartLine{-2.3f, -1.05f, 0};
// The dock's lower right corner, beside the bottom bar (which ends short of it).
const Vec3 kBinPosition{2.56f, -5.28f, 0};

// An empty `path` gives a null sprite, so the flying and jumping effect templates start without a
// picture.
eng::SpriteRenderer* AddSprite(Object* o, const std::string& path, const char* layer, int order,
                               eng::Vec2 size, eng::Color color = eng::Color::White()) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->SetSprite(Utility::AssetRelate::LoadSprite(path));
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    r->SetSize(size);
    r->SetColor(color);
    return r;
}

Object* Child(const std::string& name, Object* parent, Vec3 local = {}) {
    Object* o = Object::Create(name, parent);
    o->transform()->SetLocalPosition(local);
    return o;
}

eng::Text* AddText(Object* o, int size) {
    auto* t = o->AddComponent<eng::Text>();
    t->SetFontSize(size);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);  // labels centre on their object
    return t;
}

// A label that keeps within the picture under it (`box`, in sprite pixels), drawn smaller when
// its text is long (a two-digit level, a timer with hours).
eng::Text* AddBoxedText(Object* o, int size, eng::Vec2 box) {
    eng::Text* t = AddText(o, size);
    t->SetWorldBox(box);
    t->SetWrap(false);
    t->SetBestFit(true);
    // Size 24 may shrink to 12 and size 17 to 8; the floor of 8 takes over for sizes below 16.
    t->SetBestFitRange(std::max(8, size / 2), size);
    return t;
}

// The root carries the tag and the collider, and the picture is a child. The two side items hang
// under the picture and move with it, while the level badge and the sea marker hang on the root
// and do not follow the picture's own motion.
Object* BuildPlaneTemplate() {
    Object* plane = Object::CreateTemplate("PlaneGo");
    plane->SetTag("Plane");
    auto* go = plane->AddComponent<PlaneGo>();
    plane->AddComponent<eng::BoxCollider2D>()->SetSize({0.7f, 0.7f});
    Object* image = Child("PlaneImage", plane);
    go->planeImage = Ref<eng::SpriteRenderer>(
        AddSprite(image, "Sprites/Ships/ship_01", "Ground", 4, {0.8f, 0.6f}));  // the art's 4:3
    Object* left = Child("ItemLeft", image, {-0.2f, 0, 0});
    // Order 5 draws the side items over the ship's 4, and the marker's 6 stays above both.
    go->itemLeft = Ref<eng::SpriteRenderer>(AddSprite(left, "Sprites/Ships/ship_01", "Ground", 5, {0, 0}));
    left->SetActive(false);
    Object* right = Child("ItemRight", image, {0.2f, 0, 0});
    go->itemRight = Ref<eng::SpriteRenderer>(AddSprite(right, "Sprites/Ships/ship_01", "Ground", 5, {0, 0}));
    right->SetActive(false);
    Object* badge = Child("LevelBg", plane, {-0.26f, -0.24f, 0});
    go->levelBg = Ref<eng::SpriteRenderer>(
        AddSprite(badge, "Sprites/UI/ship_level_badge", "Ground", 5, {0.26f, 0.26f}));
    Object* text = Child("LevelText", badge);
    go->levelText = Ref<eng::Text>(AddBoxedText(text, 24, {22, 22}));
    Object* marker = Child("BackBtn", plane, {0.25f, 0.25f, 0});
    AddSprite(marker, "Sprites/UI/ship_at_sea_marker", "Ground", 6, {0.25f, 0.25f});
    go->backBtn = Ref<Object>(marker);
    marker->SetActive(false);
    return plane;
}

// The parts that get switched on and off are stored in Ref fields of the berth component and start
// hidden, so a fresh berth shows just its plain picture. A new part that should appear on demand
// needs both a field and the SetActive(false).
Object* BuildBerthTemplate() {
    Object* berth = Object::CreateTemplate("ParkingPlace");
    auto* place = berth->AddComponent<ParkingPlaceGo>();
    AddSprite(berth, "Sprites/UI/berth_normal", "Ground", 1, {0.8f, 0.75f});
    auto* tap = berth->AddComponent<eng::BoxCollider2D>();
    // Same size as the picture, so the area that takes a tap is the one the player sees.
    tap->SetSize({0.8f, 0.75f});
    place->palceCollider = Ref<eng::BoxCollider2D>(tap);
    place->childHold = Ref<Object>(Child("ChildHold", berth));
    Object* flash = Child("GroundFlash", berth);
    // Slightly larger than the berth picture and one order above it, so the highlight covers it to
    // the edges.
    AddSprite(flash, "Sprites/UI/berth_highlight", "Ground", 2, {0.82f, 0.77f});
    flash->SetActive(false);
    place->groundFlash = Ref<Object>(flash);
    // The level a locked berth waits for, under its padlock.
    Object* level = Child("LevelCondition", berth, {0, -0.21f, 0});
    place->levelCondition = Ref<eng::Text>(AddBoxedText(level, 28, {72, 30}));
    // The padlock is a child of the level label, so the two show and hide together. At 0.3 above a
    // label at -0.21 it stands 0.09 above the berth's centre.
    AddSprite(Child("Lock", level, {0, 0.3f, 0}), "Sprites/UI/berth_locked", "Ground", 3, {0.34f, 0.34f});
    level->SetActive(false);
    Object* timeGo = Child("TimeGo", berth, {0, 0.18f, 0});
    AddSprite(timeGo, "Sprites/UI/berth_timer_bg", "Ground", 3, {0.62f, 0.22f});
    place->timeGo = Ref<Object>(timeGo);
    // The text is on the same object as its background, so switching `timeGo` switches both.
    place->delayTime = Ref<eng::Text>(AddBoxedText(timeGo, 17, {56, 20}));
    timeGo->SetActive(false);
    Object* speed = Child("SpeedUpBtn", berth, {0, -0.15f, 0});
    AddSprite(speed, "Sprites/UI/berth_btn_speedup", "Ground", 3, {0.6f, 0.25f});
    place->speedUpBtnGo = Ref<Object>(speed);
    // The label keeps to the right of the video mark.
    place->speedUpText = Ref<eng::Text>(AddBoxedText(Child("Label", speed, {0.08f, 0, 0}), 17, {38, 22}));
    Object* ad = Child("AdImage", speed, {-0.22f, 0, 0});
    AddSprite(ad, "Sprites/UI/berth_ad_mark", "Ground", 4, {0.18f, 0.18f});
    place->adImageGo = Ref<Object>(ad);
    speed->SetActive(false);
    // This button has the same spot, size and order as the speed-up button, so the two are meant
    // to be shown one at a time.
    Object* start = Child("StartBtn", berth, {0, -0.15f, 0});
    AddSprite(start, "Sprites/UI/berth_btn_buy", "Ground", 3, {0.6f, 0.25f});
    place->startBtnGo = Ref<Object>(start);
    place->startPriceText = Ref<eng::Text>(AddBoxedText(Child("Price", start), 17, {54, 22}));
    start->SetActive(false);
    Object* arrow = Child("AutoGoArrow", berth, {0, 0.45f, 0});
    AddSprite(arrow, "Sprites/UI/berth_guide_arrow", "Ground", 6, {0.3f, 0.3f});
    // It bobs while it points at the berth, as decoration.
    arrow->AddComponent<eng::AmbientMotion>();
    auto* bob = arrow->AddComponent<PositionShaker>();
    bob->shakeEnd = {0, 0.08f, 0};
    bob->shakeSpeed = 2.5f;
    bob->flipHorizontal = false;
    place->autoGoArrow = Ref<Object>(arrow);
    arrow->SetActive(false);
    return berth;
}

// Order 30 puts flying icons above the particle bursts at 29 and below the jumping icon at 31.
Object* BuildFlyTemplate() {
    Object* o = Object::CreateTemplate("FxItemFly");
    o->AddComponent<FxItemFly>()->_Icon =
        Ref<eng::SpriteRenderer>(AddSprite(o, "", "MainUI", 30, {0.4f, 0.4f}));
    return o;
}

Object* BuildTextJumpTemplate() {
    Object* o = Object::CreateTemplate("FxTextJump");
    auto* jump = o->AddComponent<FxTextJump>();
    jump->_Icon = Ref<eng::SpriteRenderer>(AddSprite(o, "", "MainUI", 31, {0.3f, 0.3f}));
    jump->_TextCoins = Ref<eng::Text>(AddText(Child("Amount", o, {0.35f, 0, 0}), 30));
    return o;
}

// One builder serves both bursts. The explosion gets a fixed sprite and plays as soon as it wakes;
// the item jump instead hands its emitter to FxItemJump and is given no sprite here.
Object* BuildBurstTemplate(const std::string& name, PoolEnums::PoolId pool, float life) {
    Object* o = Object::CreateTemplate(name);
    auto* e = o->AddComponent<eng::ParticleEmitter>();
    e->SetSortingLayerName("MainUI");
    e->SetSortingOrder(29);
    e->lifetime = life;
    e->gravity = 4;
    e->speed = 2.5f;
    auto* back = o->AddComponent<PoolComponent>();
    // Has to be the id the template is registered under in the pool list, which is why the caller
    // names it twice.
    back->poolID = pool;
    // The object outlasts its particles by 0.1 s, so the last ones are not cut off: a life of 0.9
    // gives 1.0, and 0.6 gives 0.7.
    back->duration = life + 0.1f;
    if (pool == PoolEnums::PoolId::Fx_Item_Jump) {
        o->AddComponent<FxItemJump>()->particleSystem = Ref<eng::ParticleEmitter>(e);
    } else {
        e->sprite = Utility::AssetRelate::LoadSprite("Sprites/FX/fx_explode");
        e->playOnAwake = true;
    }
    return o;
}

// A marker has no picture: it is a circle on the route told apart by its tag. As a trigger it
// reports an overlap without pushing what crosses it. `pos` is local to `parent`.
void AddMarker(Object* parent, const std::string& name, const std::string& tag, Vec3 pos, float radius) {
    Object* m = Child(name, parent, pos);
    m->SetTag(tag);
    auto* c = m->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(true);
}

// The sea moves: wave crests drift to and fro, and the shadows of a few fish swim under the
// water, turning at each end of their swim. Both stay off the dock.
void BuildSeaLife() {
    struct Wave {
        Vec3 at;
        const char* sprite;
        float width, speed, distance;
    };
    // The dock's upper edge is at -3.9 + 1.9 = -2.0. The lowest wave, at -1.55 and 0.21 tall, ends
    // near -1.66, so it stays on the water; a new entry has to keep above that edge too.
    const Wave waves[] = {{{-1.9f, 2.5f, 0}, "Sprites/Bg/wave_2", 0.9f, 0.22f, 0.35f},
                          {{0.9f, 0.3f, 0}, "Sprites/Bg/wave_1", 0.7f, 0.18f, 0.45f},
                          {{-0.6f, -1.55f, 0}, "Sprites/Bg/wave_1", 0.6f, 0.25f, 0.3f},
                          {{2.1f, 1.9f, 0}, "Sprites/Bg/wave_2", 0.8f, 0.2f, 0.4f}};
    for (const Wave& w : waves) {
        Object* o = Object::Create("Wave");
        o->transform()->SetPosition(w.at);
        // The height follows from the width: 0.9 wide gives 0.315 tall. Order -8 lies above the
        // sea (-10) and the dock (-9).
        AddSprite(o, w.sprite, "Ground", -8, {w.width, w.width * 0.35f}, {1, 1, 1, 0.55f});
        o->AddComponent<eng::AmbientMotion>();
        auto* move = o->AddComponent<WaveMoveAni>();
        move->speed = w.speed;
        move->distance = w.distance;
    }
    struct Fish {
        Vec3 at;
        const char* sprite;
        float speed, distance;
    };
    const Fish fish[] = {{{-0.4f, 1.1f, 0}, "Sprites/Fish/fish_03", 0.35f, 1.3f},
                         {{0.5f, -0.9f, 0}, "Sprites/Fish/fish_03", 0.28f, 1.0f}};
    for (const Fish& f : fish) {
        Object* o = Object::Create("SwimmingFish");
        o->transform()->SetPosition(f.at);
        // The dark blue tint at 0.3 alpha turns the fish art into a shadow; order -7 draws it over
        // the wave crests.
        AddSprite(o, f.sprite, "Ground", -7, {0.5f, 0.3f}, {0.03f, 0.15f, 0.3f, 0.3f});
        o->AddComponent<eng::AmbientMotion>();
        auto* swim = o->AddComponent<FishMoveAni>();
        swim->speed = f.speed;
        swim->distance = f.distance;
    }
}

}  // namespace

// A sorting layer that is already registered is left as it is, so an order chosen elsewhere wins
// over the ones here.
void RegisterHarbourLayers() {
    if (!eng::SortingLayers::Exists("Ground")) eng::SortingLayers::Register("Ground", 10);
    if (!eng::SortingLayers::Exists("MainUI"))
        eng::SortingLayers::Register("MainUI", eng::SortingLayers::Order("Ground") + 10);
    eng::Layers::Add("DropItem");
}

void BuildHarbourScene(eng::Scene& /*scene*/) {
    // Comes before everything else, since the sprites and the drop template below refer to these
    // layers by name.
    RegisterHarbourLayers();

    Object* cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, -0.6f, kCameraDepth});
    auto* camera = cam->AddComponent<eng::Camera>();
    // Half the height of the view: from its y of -0.6 the camera sees from -5.8 to 4.6, so the bin
    // at -5.28 is still inside.
    camera->SetOrthographicSize(5.2f);
    camera->SetBackgroundColor({0.16f, 0.55f, 0.78f, 1});

    // Sea above, dock below.
    Object* sea = Object::Create("Sea");
    sea->transform()->SetPosition({0, 2.0f, 0});
    // Eight units tall around y 2.0, the sea ends at -2.0, exactly where the dock begins. The dock
    // is 3.8 tall around -3.9, so its lower edge at -5.8 is also the bottom of the view. Moving or
    // resizing one of them opens a gap unless the other follows.
    AddSprite(sea, "Sprites/Bg/sea_background", "Ground", -10, {7.0f, 8.0f}, {0.2f, 0.6f, 0.85f, 1});
    Object* dock = Object::Create("Dock");
    dock->transform()->SetPosition({0, -3.9f, 0});
    AddSprite(dock, "Sprites/Bg/dock_tile", "Ground", -9, {7.0f, 3.8f}, {0.75f, 0.6f, 0.42f, 1});
    BuildSeaLife();

    // Pools of the harbour's objects.
    Object* pools = Object::Create("HarbourPools");
    // Each entry ties a pool id to its template. FarmManager takes its drops and its paw by the
    // ids Drop_Stuff and Farm_cat_foot, and it expects a DropItem component on the first, so id
    // and template have to stay matched.
    auto* reg = pools->AddComponent<PoolRegister>();
    reg->poolData.push_back({PoolEnums::PoolId::Plane_go, Ref<Object>(BuildPlaneTemplate()),
                             GameConfig::MaxParkingPlaceCount, true});
    // Sailing copies: one per run slot is the most at sea at once; returning ones add a few.
    reg->poolData.push_back(
        {PoolEnums::PoolId::Plane_Fly, Ref<Object>(PlaneFlyGo::BuildTemplate()), 6, true});
    reg->poolData.push_back({PoolEnums::PoolId::Fx_Item_Fly, Ref<Object>(BuildFlyTemplate()), 24, true});
    reg->poolData.push_back({PoolEnums::PoolId::Fx_Text_Jump, Ref<Object>(BuildTextJumpTemplate()), 8, true});
    reg->poolData.push_back(
        {PoolEnums::PoolId::Fx_Item_Jump,
         Ref<Object>(BuildBurstTemplate("FxItemJump", PoolEnums::PoolId::Fx_Item_Jump, 0.9f)), 4, true});
    reg->poolData.push_back(
        {PoolEnums::PoolId::Fx_Explode,
         Ref<Object>(BuildBurstTemplate("FxExplode", PoolEnums::PoolId::Fx_Explode, 0.6f)), 2, true});
    // The ground's drops and the paw over it.
    reg->poolData.push_back(
        {PoolEnums::PoolId::Drop_Stuff, Ref<Object>(FarmManager::BuildDropTemplate()), 100, true});
    // One paw is enough: FarmManager holds a single reference and gives the paw back before it
    // takes another.
    reg->poolData.push_back(
        {PoolEnums::PoolId::Farm_cat_foot, Ref<Object>(FarmManager::BuildPawTemplate()), 1, true});
    // The returned manager is not kept, since other code reaches it through
    // FarmManager::Instance().
    FarmManager::BuildGround();

    // Gift boxes: their manager stands before the berth grid, which shows the stored boxes.
    reg->poolData.push_back({PoolEnums::PoolId::Plane_gift_box,
                             Ref<Object>(PlaneBoxManager::BuildBoxTemplate()),
                             GameConfig::MaxParkingPlaceCount, true});
    reg->poolData.push_back(
        {PoolEnums::PoolId::Fx_TapBox, Ref<Object>(PlaneBoxManager::BuildTapFxTemplate()), 2, true});
    Object::Create("PlaneBoxManager")->AddComponent<PlaneBoxManager>();
    // The bottom bar's logic; its buttons and labels are attached by the main screen's layout.
    Object::Create("GroundUIManager")->AddComponent<GroundUIManager>();

    Object::Create("FxManager")->AddComponent<FxManager>();
    // The run slots stand at the route's start line, where auto-launched ships fly their icons.
    Object* slotsObj = Object::Create("RunSlotManager");
    auto* slots = slotsObj->AddComponent<RunSlotManager>();
    // `slotsObj` keeps its default position, so this local offset is also the start line's world
    // position. Moving the parent would part the slots from the route.
    slots->startPos = Ref<Object>(Child("RunSlotStart", slotsObj, kStartLine));
    slots->slotTemplate = Ref<Object>(RunSlotManager::BuildSlotTemplate());

    // The berth grid; berths appear under it as they are stored.
    Object* gridObj = Object::Create("ParkingManager");
    auto* grid = gridObj->AddComponent<ParkingManager>();
    grid->parkingPlaceTemplate = Ref<Object>(BuildBerthTemplate());
    Object* bin = Object::Create("DeleteBin");
    bin->transform()->SetPosition(kBinPosition);
    // Its picture is the bottom bar's (the bar is drawn over the dock); this is where ships are
    // dropped to be dismantled.
    grid->deleteBin = Ref<Object>(bin);
    // The swipe over the ground and the tap targets.
    BuildHarbourInput(bin);

    // The fishing ground: its position is the centre of the launch zone.
    Object* groundObj = Object::Create("GroundManager");
    groundObj->transform()->SetPosition(kLaunchCentre);
    auto* ground = groundObj->AddComponent<GroundManager>();
    // The ground object stands at (0, 4, 0), so a local offset of (0, -4, 0) brings the path back
    // to the world origin. The markers and fishing places under it can then be written in world
    // coordinates.
    Object* path = Child("Path", groundObj, Vec3{0, 0, 0} - kLaunchCentre);
    ground->path = Ref<Object>(path);
    AddMarker(path, "StartGoal", "StartGoal", kStartLine, 0.3f);
    // The places run anticlockwise from the lower left, two on each side of the route's middle.
    const Vec3 places[4] = {{-1.4f, -0.2f, 0}, {1.4f, -0.2f, 0}, {1.3f, 1.5f, 0}, {-1.3f, 1.5f, 0}};
    eng::Ref<FishingPlace>* fields[4] = {&ground->fishingPlace1, &ground->fishingPlace2,
                                         &ground->fishingPlace3, &ground->fishingPlace4};
    // Position, field and index are matched by order alone: entry 0 becomes FishingPlace1, with
    // index 1, in `fishingPlace1`. Reordering one array without the other would give a place the
    // wrong number.
    for (int i = 0; i < 4; ++i) {
        Object* f = Child("FishingPlace" + std::to_string(i + 1), path, places[i]);
        f->SetTag("Fishing");
        auto* fp = f->AddComponent<FishingPlace>();
        fp->index = i + 1;
        *fields[i] = Ref<FishingPlace>(fp);
        auto* c = f->AddComponent<eng::CircleCollider2D>();
        // Reaches just past the picture, whose half width is 0.45.
        c->SetRadius(0.5f);
        c->SetIsTrigger(true);
        AddSprite(f, "Sprites/Map/fishing_place", "Ground", -5, {0.9f, 0.9f});
    }
    // Midway between start and finish, and a little above the upper places at 1.5.
    AddMarker(path, "FlipTag", "FlipTag", {0, 1.6f, 0}, 0.3f);
    AddMarker(path, "FinishGoal", "FinishGoal", {-kStartLine.x, kStartLine.y, 0}, 0.3f);
    // A child of the ground object, not of the path, so the launch centre is subtracted here:
    // (-1.4, -0.2) becomes (-1.4, -4.2), which puts the octopus on the first fishing place. It
    // starts hidden.
    Object* octopus = Child("octopusGo", groundObj, places[0] - kLaunchCentre);
    GroundItemGo::Build(octopus);
    octopus->SetActive(false);
    ground->octopusGo = Ref<Object>(octopus);
    ground->octopusSprite = Utility::AssetRelate::LoadSprite("Sprites/Map/fishing_place_octopus");
    ground->normalSprite = Utility::AssetRelate::LoadSprite("Sprites/Map/fishing_place");
}
