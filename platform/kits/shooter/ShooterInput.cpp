/*
 * Leaves the pick-up display empty for a game to override and hands the record's fields to
 * reflection.
 */
#include "platform/kits/shooter/ShooterInput.h"

namespace zandor {

void ShooterInput::ShowPickUpControls(bool, const std::string&) {}

void ShooterInput::describe(TypeBuilder<ShooterInput>& type) { describeShooterInputRecord(type.named("ShooterInput")); }

}  // namespace zandor
