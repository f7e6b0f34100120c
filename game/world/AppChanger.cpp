/*
 * Matches the product name against a fixed table and fits the scene to the chosen row. Awake gets
 * the index from ChooseEdition, and that row then supplies the scene name, the wording and the
 * placements. With no match the name stays empty and no scene is loaded, yet row 0 still places
 * the objects.
 */
#include "game/world/AppChanger.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/match/Localizer.h"

namespace dash {

const std::array<Edition, kEditionCount>& Editions() {
    static const std::array<Edition, kEditionCount> editions = {{
        {"Velda",
         "Pellor",
         "Velda Dash Off",
         {-141.1f, 69.7f, -149.6f},
         {196.75f, 1, 154.96f},
         {-112.2f, 1.5f, -198},
         0,
         {-112.2f, 4, -198},
         0},
        {"Torsk",
         "Brisco",
         "Torsk Dash Off",
         {-141, 70, -111},
         {196.75f, 1, 154.96f},
         {-139, 1.474f, -183},
         0,
         {-139, 4, -183},
         0},
        {"Mirelo",
         "Fendal",
         "Mirelo Dash Off",
         {-160, 70, -127.5f},
         {238.5f, 1, 198.5f},
         {-176.83f, 1, -40.54f},
         241,
         {-176.83f, 3.8f, -40.54f},
         241.8f},
        {"Quenbry",
         "Hiruvo",
         "Quenbry Dash Off",
         {-202, 70, -160},
         {181, 1, 156},
         {-137, 10.26f, -121},
         264,
         {-137, 13, -121},
         264},
    }};
    return editions;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches everywhere, so the loop below would never end.
    if (from.empty()) return text;
    // The search resumes past the inserted text, so "aa" with "a" replaced by "ab" ends as "abab".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int AppChanger::ChooseEdition(std::string_view productName) {
    int chosen = -1;
    // The loop runs on after a match, so when one key begins another, the later row wins.
    for (size_t i = 0; i < Editions().size(); ++i)
        if (productName.starts_with(Editions()[i].key)) chosen = static_cast<int>(i);
    return chosen;
}

void AppChanger::Awake() {
    int index = ChooseEdition(Application::productName());
    // Index 0 also stands for no match; only the empty appName tells the two apart.
    appID = index < 0 ? 0 : index;
    appName = index < 0 ? "" : Editions()[index].key;
    Log::Info("Appname:{}", appName);
    const Edition& e = Editions()[appID];

    if (appName.empty())
        Log::Info("AppChanger: product name \"{}\" starts with no edition key; no city is loaded",
                  Application::productName());
    else
        SceneManager::LoadScene(appName, LoadSceneMode::Additive);

    // The name goes in before the lookup, since the finished English title is the localiser's key.
    if (Text* title = textTitle.Get())
        title->text = Localizer::LocalizedString(ReplaceAll(title->text, "Velda", appName));
    if (Text* licence = textLicence.Get())
        licence->text = ReplaceAll(licence->text, "Pellor", e.licenceWord);

    if (GameObject* cloud = Find("SpawnCloud")) {
        cloud->transform().SetPosition(e.spawnCloudPosition);
        cloud->transform().SetLocalScale(e.spawnCloudScale);
    }
    GameObject* runner = FindWithTag("Player");
    if (runner)
        runner->transform().SetPositionAndRotation(e.runnerPosition,
                                                   AngleAxis(e.runnerHeading, vec3::up));
    if (GameObject* camera = FindWithTag("MainCamera")) {
        Transform* pivot = camera->transform().parent();
        Transform* rig = pivot ? pivot->parent() : nullptr;
        // The rig, two levels above the camera, takes the position the runner was just given; with
        // a runner but no rig, the camera stays put.
        if (runner && rig)
            rig->SetPosition(runner->transform().position());
        else if (!runner)
            camera->transform().SetPositionAndRotation(e.cameraPosition,
                                                       AngleAxis(e.cameraHeading, vec3::up));
    }
}

}  // namespace dash
