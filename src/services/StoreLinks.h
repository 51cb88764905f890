#pragma once
// The build's store addresses (the game's page and the maker's page), kept in one shipped file,
// "settings/store_links.json", so that a build changes them without touching code or scenes.
#include <string>

namespace StoreLinks {

// The game's page in the app store.
std::string rateUsUrl();
// The maker's developer page in the app store.
std::string moreAppsUrl();

}  // namespace StoreLinks
