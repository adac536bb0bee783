{
  "ans": false,
  "text_msg": "We use cookies to run our games. Privacy Policy and Terms of Service. Click on Learn More to know your options.",
  "learn_more_msg": "Learn More",
  "learn_more_link": "{{origin}}/consent/privacy.mobile.html",
  "okay_button_msg": "Okay"
}
