"""Debian's Chromium, headless, through chromedriver, downloading into a
folder without asking, with its network and console logs: for the page's
test (test_seite.py) and its benchmark (bench/seite.py)."""
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


def browser(downloads):
    optionen = Options()
    optionen.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=900,700"):
        optionen.add_argument(argument)
    optionen.add_experimental_option("prefs", {"download.default_directory": downloads,
                                               "download.prompt_for_download": False})
    optionen.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=optionen)
