#pragma once
// One quest: its tasks, its awards, the texts its icon and window show, and its progress
// in the user data (activated once, seen complete, paid).
#include <list>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Ref.h"
#include "progression/QuestAwards.h"
#include "progression/QuestTasks.h"

class Quest : public bw::Ref {
public:
    static constexpr const char* kKeyActivated = "questwacactivated";
    static constexpr const char* kKeyComplited = "questcomplited";
    static constexpr const char* kKeyComplitedOnLevel = "questcompliteonlevel";
    static constexpr const char* kKeyAwardRecieved = "questawardrecieved";

    virtual bool getIsShowProgress() const { return isShowProgress; }
    virtual void setIsShowProgress(bool on) { isShowProgress = on; }
    virtual const std::string& getName() const { return name; }
    virtual void setName(const std::string& text) { name = text; }
    virtual const std::string& getIconPath() const { return iconPath; }
    virtual void setIconPath(const std::string& text) { iconPath = text; }
    virtual const std::string& getDescriptionPath() const { return descriptionPath; }
    virtual void setDescriptionPath(const std::string& text) { descriptionPath = text; }
    virtual const std::string& getAwardIcons() const { return awardIcons; }
    virtual void setAwardIcons(const std::string& text) { awardIcons = text; }
    virtual const std::string& getCaption() const { return caption; }
    virtual void setCaption(const std::string& text) { caption = text; }
    virtual const std::string& getDescription() const { return description; }
    virtual void setDescription(const std::string& text) { description = text; }
    virtual const std::string& getCharacter() const { return character; }
    virtual void setCharacter(const std::string& text) { character = text; }

    // A missing file leaves a quest without tasks, awards or texts (logged by the reader).
    bool init(const std::string& path, const std::string& questName);
    // At the first activation only: the tasks reset their counters and the store is saved.
    void onActive();
    bool isWasActivated() const;
    // Asks every task and refreshes the progress; writes the completion keys.
    bool isComplite();
    // Pays every award once. A claim whose save fails still counts for this run; as
    // nothing of it reached the disk, the next start offers it again.
    bool award();
    bool isAwardRecieved() const { return awardReceived; }
    size_t getAwardsCount() const { return awards.size(); }
    // 0 (logged) for an index beyond the list.
    int getAwardValue(size_t index) const;
    unsigned getProgressComplite() const { return progressComplite; }
    unsigned getProgressNeccessary() const { return progressNeccessary; }

    const std::list<IntrusivePtr<QuestTask>>& getTasks() const { return tasks; }
    const std::list<IntrusivePtr<QuestAward>>& getAwards() const { return awards; }

private:
    std::list<IntrusivePtr<QuestTask>> tasks;
    std::list<IntrusivePtr<QuestAward>> awards;
    bool awardReceived = false;
    unsigned progressComplite = 0;
    unsigned progressNeccessary = 0;
    bool isShowProgress = true;
    std::string name, iconPath, descriptionPath, awardIcons, caption, description, character;
};

using QuestPtr = IntrusivePtr<Quest>;
