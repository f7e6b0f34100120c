// The title scene "Main": the sound rig and the edition's title and licence
// texts, which the edition setup fits to the product (and loads its city).
#include "content/Scenes.h"
#include "content/SoundRig.h"
#include "content/UiBuilder.h"
#include "game/world/AppChanger.h"

namespace dash {

void BuildMainScene(Scene& scene) {
    AddSoundRig(scene);
    GameObject* canvas = ui::AddCanvas(scene, kCanvasName);
    auto* changer = scene.CreateObject("AppChanger")->AddComponent<AppChanger>();
    changer->textTitle = ui::AddLabel(scene, canvas, "TextTitle", "Velda Dash Off", {0.5f, 1},
                                      {0, -120}, {900, 90}, 64);
    changer->textLicence = ui::AddLabel(scene, canvas, "TextLicence", "City map: Pellor", {0.5f, 0},
                                        {0, 30}, {900, 30}, 18);
}

}  // namespace dash
