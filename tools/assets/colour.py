"""WCAG relative luminance and contrast ratio, used to keep the board readable."""


def _linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def relative_luminance(rgb):
    r, g, b = (_linear(v) for v in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = relative_luminance(a), relative_luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


# Colours the game draws on top of the backgrounds.
SNAKE_HEAD = (0, 117, 44)
SNAKE_BODY = (0, 228, 48)
FLASH_HEAD = (255, 161, 0)   # while the snake flashes after eating
FLASH_BODY = (255, 203, 0)
STATUS_TEXT = (200, 122, 255)

SCREEN = 1000
STATUS_REGION = (250, 100)   # top-left screen area where the three status lines sit
PASSING_SHARE = 0.95         # share of the region's screen pixels that must reach the ratio

# What must stand out on every board: (label, colour, least contrast, screen region from the top-left).
BOARD_CONTRASTS = [
    ("Snake head", SNAKE_HEAD, 3.0, (SCREEN, SCREEN)),
    ("Snake body", SNAKE_BODY, 3.0, (SCREEN, SCREEN)),
    ("Flash head", FLASH_HEAD, 3.0, (SCREEN, SCREEN)),
    ("Flash body", FLASH_BODY, 3.0, (SCREEN, SCREEN)),
    ("Status text", STATUS_TEXT, 4.5, STATUS_REGION),
]
