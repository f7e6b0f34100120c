/*
 * Places markers on the map image by turning world positions into anchored ones with MapPosition.
 * The runner's marker is moved in every Update, while item markers are placed once per request by
 * a timed sequence. Start's one-second delay and the sequence's own 0.1 s add up, so the crystals
 * appear after about 1.1 s.
 */
#include "game/minimap/MapView.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {

namespace {
// The map rectangle: x -340..0, z -280..0, shown on the image's square.
constexpr float kMapWidth = 340, kMapDepth = 280;
}  // namespace

// World (0, 0) lands at (-50, -50) and (-340, -280) at (50, 50); x -170, z -140 is the centre.
// Nothing is clamped, so a position outside the rectangle falls beyond the image's edge.
Vector2 MapView::MapPosition(const Vector3& world) {
    return {-(kImageSize * world.x / kMapWidth + kImageSize / 2),
            -(kImageSize * world.z / kMapDepth + kImageSize / 2)};
}

void MapView::Start() {
    StartSequence(DelayStart());
    objPlayer = FindWithTag("Player");
    if (Image* marker = markerPlayer.Get())
        playerRect_ = marker->gameObject().GetComponent<RectTransform>();
    if (!objPlayer) Log::Info("MapView: no object tagged \"Player\"; the runner's marker stays");
}

Sequence MapView::DelayStart() {
    co_await WaitForSeconds(kDelaySeconds);
    ShowMarkerCrystals();
}

void MapView::ShowMarkerCrystals() {
    StartSequence(ShowMarkerItems2(kCrystal));
}

void MapView::ShowMarkerHearts() {
    StartSequence(ShowMarkerItems2(kHeart));
}

// `kind` indexes kKinds unchecked, so it must be one of the Kind values. Earlier markers of that
// kind are destroyed before the map and template are tested; if either is missing, none remain.
Sequence MapView::ShowMarkerItems2(int kind) {
    co_await WaitForSeconds(kMarkerWait);
    const KindTags& tags = kKinds[kind];
    for (GameObject* old : FindGameObjectsWithTag(tags.marker)) Destroy(old);

    GameObject* map = imageMap.Get();
    // A kind beyond the end of markerPrefabs gets an empty template, which the next test catches;
    // the const reference keeps that temporary alive.
    const TemplateRef& prefab =
        kind < static_cast<int>(markerPrefabs.size()) ? markerPrefabs[kind] : TemplateRef{};
    if (!map || !prefab) {
        Log::Info("MapView: no map image or no {} template; no markers placed", tags.marker);
        co_return;
    }
    for (GameObject* item : FindGameObjectsWithTag(tags.item)) {
        GameObject* marker = Instantiate(*prefab, map->transform().position(),
                                         map->transform().rotation(), &map->transform());
        // Found again by its tag when the markers are placed anew.
        marker->tag = tags.marker;
        auto* rect = marker->GetComponent<RectTransform>();
        // A template without a RectTransform gets one here, since the position is set through it.
        if (!rect) rect = marker->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(MapPosition(item->transform().position()));
    }
    // The new markers have just joined the map's children, so the runner's marker is moved to the
    // end again; the last sibling is drawn on top.
    if (Image* player = markerPlayer.Get()) player->transform().SetAsLastSibling();
}

void MapView::Update() {
    GameObject* player = objPlayer.Get();
    RectTransform* rect = playerRect_.Get();
    if (player && rect) rect->SetAnchoredPosition(MapPosition(player->transform().position()));
}

}  // namespace dash
