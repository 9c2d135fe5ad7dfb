// What a screen reader learns of the layer's combo boxes.
#pragma once

namespace korvo {

// Makes a combo box of a dialog known to screen readers by its name, the static text before it,
// with its current item as its value. (The toolkit names a combo box by its current item on this
// platform.) Called once the application exists.
void InstallComboBoxAccessibility();

}  // namespace korvo
