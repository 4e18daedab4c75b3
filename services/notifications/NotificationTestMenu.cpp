/*
 * Builds an immediate-mode panel and turns its button presses into calls on the notification kit.
 * LateUpdate lays the whole panel out again between BeginFrame and EndFrame, and the overlay
 * registered in OnEnable passes the result to the renderer. The picture buttons write straight
 * into the shared NotificationKitConfig instance, then empty the kit's export cache so that the
 * new values take effect.
 */
#include "services/notifications/NotificationTestMenu.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "services/notifications/NotificationManager.h"

namespace NotificationKit {

void NotificationTestMenu::OnEnable() {
    // The callback captures this, so the overlay must be removed again before the component goes
    // away; OnDisable does that with the id kept here.
    overlay_ = eng::Render::AddOverlay([this](eng::DrawList& list) { gui_.Emit(list); });
}

void NotificationTestMenu::OnDisable() {
    eng::Render::RemoveOverlay(overlay_);
    overlay_ = 0;
}

void NotificationTestMenu::LateUpdate() {
    gui_.BeginFrame(eng::GuiPointer::FromInput(), eng::Screen::width(), eng::Screen::height());
    OnGUI(gui_, eng::Screen::width(), eng::Screen::height());
    gui_.EndFrame();
}

void NotificationTestMenu::OnGUI(eng::ImmediateGui& gui, int screenWidth, int screenHeight) {
    NotificationManager* kit = NotificationManager::Existing();
    NotificationKitConfig& c = NotificationKitConfig::Instance();
    // Returning here leaves an empty frame, because LateUpdate still closes it. Existing() is used
    // above so that drawing the panel doesn't create the kit.
    if (!kit || !c.showTestMenu) return;
    // One unit per pixel up to a shorter edge of 720, growing beyond that: 1440 x 3200 gives 2.
    // The area height is divided by the scale to stay at 70% of the screen, here 1120 units.
    const float s = std::max(1.0f, static_cast<float>(std::min(screenWidth, screenHeight)) / 720.0f);
    gui.SetScale(s);
    gui.BeginArea(122, 122, 500, static_cast<float>(screenHeight) / s * 0.7f);
    // The caption is chosen before the press is known, so a press opens or closes the body at once
    // while the arrow changes on the next frame.
    if (gui.Button(_expanded ? "▼ 通知测试菜单" : "▶ 通知测试", 0, 44)) _expanded = !_expanded;
    if (!_expanded) {
        gui.EndArea();
        return;
    }
    gui.BeginScrollView(_scroll);
    gui.Label(kit->StatusText());
    gui.Space(10);
    gui.Label("点按钮后 1 分钟内触发：");
    gui.Space(6);
    for (const auto& item : kit->Catalog()) {
        if (!item) continue;
        std::string note;
        if (item->image.empty())
            note = "  [无图]";
        else if (kit->HasImage(*item))
            note = "  [大图✓ " + std::to_string(kit->GetImageBytes(*item) / 1024) + "KB]";
        else
            note = "  [大图✗缺图]";
        gui.Label("#" + std::to_string(item->id) + " " + item->title + note);
        gui.Label(kit->PreviewText(*item));
        gui.BeginHorizontal();
        const int id = item->id;
        if (gui.Button("立即", 100, 40)) {
            kit->ScheduleTest(id, 0);
            _message = "已立即发出 #" + std::to_string(id) + "，看通知栏";
        }
        for (int delay : {10, 30, 60})
            if (gui.Button(std::to_string(delay) + "秒", 100, 40)) {
                kit->ScheduleTest(id, static_cast<float>(delay));
                _message = "已排程 #" + std::to_string(id) + "，" + std::to_string(delay) + " 秒后触发";
            }
        gui.EndHorizontal();
        gui.Space(8);
    }
    gui.Space(12);
    gui.Label("—— 大图参数（改完自动重新导出）——");
    gui.Label("边长上限 " + std::to_string(c.maxImageEdge) + "px | 体积阈值 " +
              std::to_string(c.maxImageBytes / 1024) + "KB | JPG质量 " + std::to_string(c.jpgQuality));
    gui.BeginHorizontal();
    if (gui.Button("边长 -256", 130, 40)) {
        // Held to at least 256 here and at most 2048 below: 400 drops to 256, 1900 rises to 2048.
        // The cache is cleared because the kit exports each picture name once per run and would
        // otherwise keep the old file.
        c.maxImageEdge = std::max(256, c.maxImageEdge - 256);
        kit->ClearImageCache();
        _message = "边长上限 → " + std::to_string(c.maxImageEdge) + "px";
    }
    if (gui.Button("边长 +256", 130, 40)) {
        c.maxImageEdge = std::min(2048, c.maxImageEdge + 256);
        kit->ClearImageCache();
        _message = "边长上限 → " + std::to_string(c.maxImageEdge) + "px";
    }
    gui.EndHorizontal();
    gui.BeginHorizontal();
    if (gui.Button("质量 -10", 130, 40)) {
        c.jpgQuality = std::max(10, c.jpgQuality - 10);
        kit->ClearImageCache();
        _message = "JPG质量 → " + std::to_string(c.jpgQuality);
    }
    if (gui.Button("质量 +10", 130, 40)) {
        c.jpgQuality = std::min(100, c.jpgQuality + 10);
        kit->ClearImageCache();
        _message = "JPG质量 → " + std::to_string(c.jpgQuality);
    }
    gui.EndHorizontal();
    if (gui.Button("按当前参数重新导出大图", 0, 40)) {
        // This only forgets the earlier results; no picture is exported by the call itself.
        kit->ClearImageCache();
        _message = "已清缓存，下次排程按新参数导出";
    }
    gui.Space(12);
    if (gui.Button("取消全部通知", 0, 40)) {
        kit->CancelAll();
        _message = "已取消全部通知";
    }
    if (gui.Button("请求通知权限", 0, 40)) {
        kit->RequestPermission();
        _message = "已发起通知权限请求（Android 13+）";
    }
    if (gui.Button("请求精确调度(Android 12+)", 0, 40)) {
        kit->RequestExactSchedulingPermission();
        _message = "已请求精确调度";
    }
    // Drawn after all the buttons, so a press shows its message in the same frame. It stays until
    // another press replaces it.
    if (!_message.empty()) {
        gui.Space(8);
        gui.Label(_message);
    }
    gui.EndScrollView();
    gui.EndArea();
}

}  // namespace NotificationKit
