#pragma once
// The header row of the upgrade panel: the article's icon and name and the sum of its levels.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

class FryerPropertyItemGenerics : public platform::Component {
public:
    platform::Ref<platform::Image> icon;
    platform::Ref<platform::Text> itemNameText;
    platform::Ref<platform::Text> globalLevelText;
};

}  // namespace game
