#pragma once

class QWidget;

namespace tavrel {

// Sizes every label of `form` to its text, keeping its place: the window descriptions
// give each label the size its built-in text needs in Tahoma, which another font or a
// language file's longer caption would otherwise clip.
void FitLabelsToText(QWidget& form);

}  // namespace tavrel
