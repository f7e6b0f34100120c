// The alert view with its loading slider that the interstitial layer runs
// at the end of a run. The ad layer fills in its behaviour.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class AlertViewController : public Component {};

}  // namespace dash
