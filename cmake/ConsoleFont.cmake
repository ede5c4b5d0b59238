# Placeholder: replaced by the font build step.
set(CONSOLE_FONT_SOURCE "")
