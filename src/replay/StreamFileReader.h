#pragma once
// Copies shipped opponent ghosts into the persistent replay folder on phones, one at a time, announcing
// each copied name; empties that folder after every scene load. Kept across scene loads (one instance).
#include <map>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/io/shipped_request.h"

class StreamFileReader : public ng::Component {
 public:
  static inline ng::Handle<StreamFileReader> instance;
  // True while a copy holds the turn.
  static inline bool isDone = false;
  // Raised with the copied name (without ".ghost"); starts out with a handler that does nothing.
  static ng::Event<const std::string&>& OnCompletedFileStream();

  std::shared_ptr<ng::ShippedFileRequest> www;
  std::string result;

  // Leftovers of a localisation reader that share the class.
  std::map<std::string, std::string> localizedText;
  bool isReady = false;
  std::string missingTextString = "Localized text not found";
  static inline std::map<std::string, std::string> CachedReplays;
  void SetLanguage(const std::string&) {}
  std::string GetLocalizedValue(const std::string& key) const;
  bool GetIsReady() const { return isReady; }

  void onWake() override;
  void onFirstFrame() override;
  void onSceneLoaded() override;
  void onDestroy() override;

  // The copy of name + ".ghost"; run as a routine of any component.
  static ng::Routine ReadInfo(std::string name);
  // Runs ReadInfo on the kept copier.
  void ConvertInToBytes(const std::string& name);
  // Deletes every file (not folder) in the persistent replay folder.
  static void DeleteAllFiles();
};
