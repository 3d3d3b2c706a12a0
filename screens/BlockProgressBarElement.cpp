/*
 * Switches the filled block on or off and turns the empty one on in either state, so it shows even
 * if the template saved it inactive.
 */
#include "screens/BlockProgressBarElement.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace screens {

void BlockProgressBarElement::SetState(bool state) {
    if (active) active->SetActive(state);
    if (passive) passive->SetActive(true);
}

}  // namespace screens

FABULA_COMPONENT(screens::BlockProgressBarElement, {
    field("active", &screens::BlockProgressBarElement::active);
    field("passive", &screens::BlockProgressBarElement::passive);
});
