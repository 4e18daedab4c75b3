#include "tasks/SignInManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(SignInManager) {
    features::AddManager<SignInManager>("SignInManager", features::Where::State, features::startup::SignIn,
                                        &SignInManager::InitData);
}
