#pragma once

namespace stompwalk {

class ContentCheck;

// The two language files read without a skipped line and hold the same IDs, and every nonzero ID that a
// text of a template carries (or that the code composes) is in both.
void CheckLanguageContent(ContentCheck& check);

}  // namespace stompwalk
