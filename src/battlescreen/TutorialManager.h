#pragma once
// The tutorial: the screens dispatch what the player just did, and "ini/tutorial/tutorials.xml"
// says which page opens on which event, which event closes it, how often it may show and
// which page must have been seen first. At most one page is open at a time.
//
// The file: a root whose "list" has one element per page (element name = page name;
// attributes "filename", "after", "count" (1), "forced" (no), "dispatched" (a macro text
// that must be true for the page to be taken)) and whose "events" has "run" and "close",
// each holding elements named by an event with the page name in "value".
// Progress lives in the user data: "tutorial" + name grows by 1 on opening and by 1 on
// closing; "usetutorial" (yes) switches the pages that are not "forced".
#include <map>
#include <string>

#include "battlescreen/Tutorial.h"
#include "battlescreen/TutorialEvents.h"
#include "core/IntrusivePtr.h"
#include "core/ParamCollection.h"
#include "core/Singlton.h"

class TutorialManager : public Singlton<TutorialManager> {
public:
    static constexpr const char* kPath = "ini/tutorial/tutorials.xml";
    static constexpr const char* kUseKey = "usetutorial";

    struct TutorialInfo {
        std::string filename;
        std::string after;
        int count = 2;
        bool forced = false;
    };

    void onCreate();
    void load();
    void loadList(const pugi::xml_node& element);
    void loadEvents(const pugi::xml_node& element, std::multimap<std::string, std::string>& events);
    bool checkOpening(const std::string& name) const;
    bool open(const std::string& name);
    // True when closing the current page opened its next one; a page that is not the
    // current one is only taken away.
    bool close(Tutorial* page);
    // True when the event opened or closed a page.
    bool dispatch(const std::string& event, const ParamCollection& params = ParamCollection());
    // Forgets the pages and reads the file again (restart of a level, progress reset).
    static void recreate();
    // The setting "usetutorial": players on autopilot switch the lessons off, which would
    // otherwise stop the battle until somebody taps.
    static void setUseTutorial(bool on);

    // The screen of the open page has gone: the page is let go, neither closed nor counted,
    // so that nothing keeps it (and its listeners) once its battle is over.
    void letGo() { current = nullptr; }

    Tutorial* getCurrent() const { return current.get(); }
    const std::map<std::string, TutorialInfo>& getTutorials() const { return tutorials; }

private:
    friend class Singlton<TutorialManager>;
    TutorialManager();
    ~TutorialManager();
    bool dispatchRun(const std::string& event);

    IntrusivePtr<Tutorial> current;
    std::map<std::string, TutorialInfo> tutorials;
    std::multimap<std::string, std::string> runEvents;
    std::multimap<std::string, std::string> closeEvents;
};
