#include "Script/Parameters.h"

int Parameters::EntryPointStatus = 0;
int Parameters::selectedLevel = 1;
int Parameters::page = 0;
float Parameters::waitSplashhScreenTime = 4.0f;
std::string Parameters::playtestLevel;
std::string Parameters::replayHolds;
std::array<int, 6> Parameters::rewardsSec = {5, 10, 15, 20, 25, 30};
