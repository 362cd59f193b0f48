/*
 * Supplies the label component's type name; its setters are inline.
 */
#include "engine/render/TextMesh.h"

namespace engine {

const char* TextMesh::TypeName() const { return "TextMesh"; }

}  // namespace engine
