// The map view on the HUD: a flat image of the city with a marker that
// follows the runner, and a marker for each crystal lying on the map one
// second after the scene starts (placed that once: a crystal picked up later
// keeps its marker). The runner's marker is drawn above the item markers.
//
// The world rectangle x -340..0, z -280..0 fills the map image's square
// from +50 to -50 on both axes: growing world x moves a marker left,
// growing world z moves it down; the height is ignored.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Scene.h"

namespace dash {

class Image;
class RectTransform;

class MapView : public Component {
public:
    /// Marker kinds, indexing markerPrefabs.
    enum Kind { kCrystal = 0, kHeart = 1 };
    struct KindTags {
        const char* marker;  ///< tag of the markers (the template carries it)
        const char* item;    ///< tag of the items they mark
    };
    static constexpr std::array<KindTags, 2> kKinds{
        {{"MarkerCrystal", "Crystal"}, {"MarkerHeart", "Heart"}}};
    static constexpr double kDelaySeconds = 1;  ///< from the start to the markers
    static constexpr double kMarkerWait = 0.1;  ///< from the request to the placing
    /// The map image's side in anchored units: MapPosition spans -50..+50.
    static constexpr float kImageSize = 100;

    Handle<GameObject> imageMap;             ///< the map image; item markers go below it
    Handle<Image> markerPlayer;              ///< the runner's marker, a child of the map image
    std::vector<TemplateRef> markerPrefabs;  ///< 0 crystal marker, 1 heart marker

    void Start() override;
    void Update() override;

    /// Places the crystals' markers (after 0.1 s), replacing earlier ones.
    void ShowMarkerCrystals();
    /// Places the hearts' markers the same way.
    void ShowMarkerHearts();

    /// Where a world position shows inside the map image (anchored position).
    static Vector2 MapPosition(const Vector3& world);

private:
    Sequence DelayStart();
    Sequence ShowMarkerItems2(int kind);

    Handle<GameObject> objPlayer;
    Handle<RectTransform> playerRect_;  // the runner's marker's rectangle
};

}  // namespace dash
