#pragma once

namespace engine {

// Whether a text's lines break at spaces to stay within its rectangle's width, or run on past it.
enum class HorizontalWrapMode { Wrap, Overflow };

}  // namespace engine
