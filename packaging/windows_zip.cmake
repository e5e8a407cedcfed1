# The Windows zip (to come).
