#pragma once

// Addresses the window links to.

namespace kalvo::ui {

// The product's web page, linked from the About page.
inline constexpr const char* kProductWebPage = "https://kalvo.example.org/";
// The encyclopaedia article offered when the manual is missing.
inline constexpr const char* kFftArticle = "https://en.wikipedia.org/wiki/Fast_Fourier_transform";

// The schemes a link of the window may hand to the desktop; links from downloaded data with
// any other scheme (file:, custom handlers) are not opened.
inline constexpr const char* kOpenableSchemes[] = {"http", "https", "mailto"};

}  // namespace kalvo::ui
